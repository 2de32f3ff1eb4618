// An animation clip: float curves bound to reflected properties of objects below the animated
// root (by relative path, component type and member name), plus timed events delivered as
// messages to the animated object.
#pragma once
#include <any>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/curves/animation_curve.h"

namespace engine {

class SceneObject;

struct AnimCurveBinding {
  std::string path;      // relative object path ("" = the animated object, "a/b" below it)
  std::string type;      // component type, full or short name; "SceneObject" for the object itself
  std::string property;  // reflected member; "active" for the object's active flag
  AnimationCurve curve;
};

struct AnimEvent {
  float time = 0.0f;
  std::string message;  // receiver name (the message facility)
  std::any argument;
};

class AnimClip {
 public:
  std::string name;
  float length = 0.0f;
  bool loop = false;
  std::vector<AnimCurveBinding> curves;
  std::vector<AnimEvent> events;  // kept in time order

  // Time inside the clip for a play time (wrapped when looping, clamped otherwise).
  float localTime(float playTime) const;
  // Writes every curve's value at the local time into the bound members below `root`.
  // Bindings that do not resolve are skipped (one warning per binding and clip).
  void sample(SceneObject& root, float playTime) const;
  // Calls `fn` for each event whose play time lies in (from, to]; looping clips repeat their
  // events every length. Stops early when `fn` returns false.
  void forEachEvent(float from, float to, const std::function<bool(const AnimEvent&)>& fn) const;

 private:
  mutable std::vector<bool> warned_;
};

}  // namespace engine
