/*
 * Converts between an aim handle (a direction and a 0..1 distance fraction) and the value saved
 * for an action. Throws go both ways through the speed limits, while shots need only a direction.
 */
#include "tactics/selection/aim_meta.h"

#include <algorithm>

#include "tactics/pivot/pivot_geometry.h"

namespace Morn::Tactics {

engine::Vec2 throwLaunchVelocity(engine::Vec2 direction, float distanceFract, int minSpeed, int maxSpeed) {
  const float t = std::clamp(distanceFract, 0.0f, 1.0f);
  const float lo = static_cast<float>(minSpeed), hi = static_cast<float>(maxSpeed);
  // The result has the interpolated speed only if direction has unit length: limits 4 and 10 with
  // fraction 0.5 give 7.
  return direction * (lo + (hi - lo) * t);
}

engine::Vec2 middleAimDirection(int minAngle, int maxAngle) {
  // Integer maths: 10 and 45 give 10 + 35 / 2 = 27.
  const int theta = minAngle + (maxAngle - minAngle) / 2;  // C++ division truncates toward zero
  return directionOfAngle(static_cast<float>(theta));
}

AimHandle throwHandleFromMeta(const engine::Vec2* launchVelocity, int minAngle, int maxAngle, int minSpeed,
                              int maxSpeed) {
  if (launchVelocity == nullptr) return {middleAimDirection(minAngle, maxAngle), 0.5f};
  const float lo = static_cast<float>(minSpeed), hi = static_cast<float>(maxSpeed);
  // Equal limits would divide by zero.
  const float fract = lo == hi ? 0.0f : std::clamp((launchVelocity->magnitude() - lo) / (hi - lo), 0.0f, 1.0f);
  return {launchVelocity->normalized(), fract};
}

AimHandle shootHandleFromMeta(const engine::Vec2* aimDirection, int minAngle, int maxAngle) {
  if (aimDirection == nullptr) return {middleAimDirection(minAngle, maxAngle), 0.0f};
  return {aimDirection->normalized(), 0.0f};
}

}  // namespace Morn::Tactics
