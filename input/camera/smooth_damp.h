// Critically damped easing towards a target with a velocity state, for floats and plane
// vectors; a step never overshoots the target (it lands on it and stops instead).
#pragma once
#include "engine/base/math/vec2.h"

namespace Vt::GameSDK::CameraMovement2D {

float smoothDampStep(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt);
engine::Vec2 smoothDampStep(engine::Vec2 current, engine::Vec2 target, engine::Vec2& velocity, float smoothTime,
                            float maxSpeed, float dt);

}  // namespace Vt::GameSDK::CameraMovement2D
