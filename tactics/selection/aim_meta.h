// The aim a decision slot keeps per throw or shot action, and how the aim widgets turn it
// into a handle placement and back. A throw keeps its launch velocity, a shot its unit aim
// direction; both in the level plane (x right, y up).
#pragma once
#include "engine/base/math/vec2.h"

namespace Morn::Tactics {

// Handle direction x the speed between the limits at the distance fraction (clamped to 0..1).
[[nodiscard]] engine::Vec2 throwLaunchVelocity(engine::Vec2 direction, float distanceFract, int minSpeed, int maxSpeed);

// The middle of an action's angle range: its half width truncated toward zero, as (-sin, cos).
[[nodiscard]] engine::Vec2 middleAimDirection(int minAngle, int maxAngle);

struct AimHandle {
  engine::Vec2 direction;
  float distanceFract = 0.0f;
};

// A saved launch velocity as a handle: its direction, and where its speed lies between the
// limits (clamped to 0..1, 0 for equal limits). Without a saved value: the middle at 0.5.
[[nodiscard]] AimHandle throwHandleFromMeta(const engine::Vec2* launchVelocity, int minAngle, int maxAngle, int minSpeed,
                                            int maxSpeed);
// A saved shot direction (normalised) or the middle; the distance fraction is always 0.
[[nodiscard]] AimHandle shootHandleFromMeta(const engine::Vec2* aimDirection, int minAngle, int maxAngle);

}  // namespace Morn::Tactics
