/*
 * Evaluates keyframed curves as cubic Hermite segments. The constructor, setKeys, addKey and
 * moveKey keep keys_ sorted with no two equal times, and evaluateInside relies on that for its
 * binary search and its division by the segment length. evaluate first brings a time outside the
 * keys into their range, using the wrap mode of the side it lies on.
 */
#include "engine/base/curves/animation_curve.h"

#include <algorithm>
#include <cmath>

#include "engine/base/exceptions.h"

namespace engine {
namespace {

bool earlier(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

void sortUnique(std::vector<Keyframe>& keys) {
  // unique keeps the first of each run, so the sort has to be stable for the earliest given key to
  // win.
  std::stable_sort(keys.begin(), keys.end(), earlier);
  keys.erase(std::unique(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
             keys.end());
}

// Maps a time outside [start, end] into it according to the wrap mode.
float wrapTime(float t, float start, float end, WrapMode mode) {
  const float len = end - start;
  if (len <= 0.0f) return start;
  switch (mode) {
    case WrapMode::Loop: {
      // fmod keeps the sign of t - start: for the range 1 to 3, time 0.5 gives -0.5, then 1.5, so
      // the result is 2.5.
      float r = std::fmod(t - start, len);
      if (r < 0.0f) r += len;
      return start + r;
    }
    case WrapMode::PingPong: {
      float r = std::fmod(t - start, 2.0f * len);
      if (r < 0.0f) r += 2.0f * len;
      // For the range 0 to 2, time 3 gives r = 3, which runs back to 4 - 3 = 1.
      return start + (r <= len ? r : 2.0f * len - r);
    }
    default:  // Default, Once and ClampForever hold the end value
      return std::clamp(t, start, end);
  }
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) { sortUnique(keys_); }

void AnimationCurve::setKeys(std::vector<Keyframe> keys) {
  keys_ = std::move(keys);
  sortUnique(keys_);
}

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero below, so a single key holding v0 is made.
  if (t0 == t1) return AnimationCurve({Keyframe{t0, v0, 0.0f, 0.0f}});
  const float slope = (v1 - v0) / (t1 - t0);
  return AnimationCurve({Keyframe{t0, v0, slope, slope}, Keyframe{t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::constant(float t0, float t1, float v) {
  return AnimationCurve({Keyframe{t0, v, 0.0f, 0.0f}, Keyframe{t1, v, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::easeInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({Keyframe{t0, v0, 0.0f, 0.0f}, Keyframe{t1, v1, 0.0f, 0.0f}});
}

int AnimationCurve::addKey(Keyframe key) {
  auto it = std::lower_bound(keys_.begin(), keys_.end(), key, earlier);
  if (it != keys_.end() && it->time == key.time) return -1;
  it = keys_.insert(it, key);
  return static_cast<int>(it - keys_.begin());
}

int AnimationCurve::moveKey(int index, Keyframe key) {
  if (index < 0 || index >= length()) throw IndexOutOfRangeError("Key index out of range.");
  // Checked before the erase, so a clash leaves the curve as it was and addKey below finds the
  // time free.
  for (int i = 0; i < length(); ++i)
    if (i != index && keys_[static_cast<size_t>(i)].time == key.time) return index;
  keys_.erase(keys_.begin() + index);
  return addKey(key);
}

void AnimationCurve::removeKey(int index) {
  if (index < 0 || index >= length()) throw IndexOutOfRangeError("Key index out of range.");
  keys_.erase(keys_.begin() + index);
}

float AnimationCurve::evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (keys_.size() == 1) return keys_.front().value;
  const float start = keys_.front().time, end = keys_.back().time;
  if (time < start) time = wrapTime(time, start, end, preWrapMode);
  else if (time > end) time = wrapTime(time, start, end, postWrapMode);
  return evaluateInside(time);
}

float AnimationCurve::evaluateInside(float time) const {
  // First key strictly after time; the segment is [hi - 1, hi].
  auto hi = std::upper_bound(keys_.begin(), keys_.end(), time,
                             [](float t, const Keyframe& k) { return t < k.time; });
  if (hi == keys_.begin()) return keys_.front().value;
  // Reached when time equals the last key's, since no key lies after it.
  if (hi == keys_.end()) return keys_.back().value;
  const Keyframe& a = *(hi - 1);
  const Keyframe& b = *hi;
  // An infinite slope would turn the sum below into infinity or NaN.
  if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
  const float dt = b.time - a.time;
  const float u = (time - a.time) / dt;
  const float u2 = u * u, u3 = u2 * u;
  const float h00 = 2.0f * u3 - 3.0f * u2 + 1.0f;
  const float h10 = u3 - 2.0f * u2 + u;
  const float h01 = -2.0f * u3 + 3.0f * u2;
  const float h11 = u3 - u2;
  // Slopes are per second while u runs from 0 to 1, so dt scales them. For linear(0, 0, 2, 4) at
  // time 1 the terms are 0, 0.5, 2 and -0.5, which add up to 2.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace engine
