// Keyframed float curve with cubic Hermite segments (animation clips, easing, particle
// sizes). Wrap codes match the serialised values: Default 0, Once 1, Loop 2, PingPong 4,
// ClampForever 8.
#pragma once
#include <limits>
#include <vector>

#include "engine/base/enum.h"

namespace engine {

ENGINE_ENUM(WrapMode, (Default, 0), (Once, 1), (Loop, 2), (PingPong, 4), (ClampForever, 8))

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  // Slopes (value per second). An infinite out-tangent (or next key's in-tangent) makes the
  // segment a step that holds the left value.
  float inTangent = 0.0f;
  float outTangent = 0.0f;

  bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Keys are sorted by time; of keys sharing a time the first given is kept.
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // Straight line from (t0, v0) to (t1, v1).
  static AnimationCurve linear(float t0, float v0, float t1, float v1);
  // Flat at v from t0 to t1.
  static AnimationCurve constant(float t0, float t1, float v);
  // Smooth start and stop (zero tangents).
  static AnimationCurve easeInOut(float t0, float v0, float t1, float v1);

  float evaluate(float time) const;

  const std::vector<Keyframe>& keys() const { return keys_; }
  void setKeys(std::vector<Keyframe> keys);
  int length() const { return static_cast<int>(keys_.size()); }
  const Keyframe& operator[](int i) const { return keys_.at(static_cast<size_t>(i)); }
  // Index of the new key, or -1 when a key already sits at that time.
  int addKey(Keyframe key);
  int addKey(float time, float value) { return addKey(Keyframe{time, value, 0.0f, 0.0f}); }
  // Replaces key i (re-sorting); returns its new index, or i unchanged when another key
  // already sits at the new time.
  int moveKey(int index, Keyframe key);
  void removeKey(int index);
  void clearKeys() { keys_.clear(); }

  WrapMode preWrapMode = WrapMode::ClampForever;
  WrapMode postWrapMode = WrapMode::ClampForever;

  bool operator==(const AnimationCurve& o) const {
    return keys_ == o.keys_ && preWrapMode == o.preWrapMode && postWrapMode == o.postWrapMode;
  }

 private:
  float evaluateInside(float time) const;
  std::vector<Keyframe> keys_;
};

}  // namespace engine
