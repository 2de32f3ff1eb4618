/*
 * Eases a value towards a target like a critically damped spring, with the velocity carried
 * between calls in the caller's variable.
 */
#include "engine/base/math/mathf.h"

namespace engine::mathf {

float smoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // Approximates exp(-x): x = 1 gives 1 / 2.715, about 0.368.
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  float maxChange = maxSpeed * smoothTime;
  change = clamp(change, -maxChange, maxChange);
  // A target farther than maxChange is pulled closer here, so the overshoot test below compares
  // with originalTo instead.
  target = current - change;
  float temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * e;
  float output = target + (change + temp) * e;
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    output = originalTo;
    currentVelocity = (output - originalTo) / deltaTime;
  }
  return output;
}

}  // namespace engine::mathf
