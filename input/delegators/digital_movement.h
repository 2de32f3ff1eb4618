// Stick and key movement of the cursor and the camera: a speed curve over the hold time, in
// pixels per second on a screen 1920 pixels wide, scaled to the actual width.
#pragma once
#include "engine/base/curves/animation_curve.h"
#include "engine/base/math/vec2.h"

namespace Vt::GameSDK::PlayerInput::Remap {

// Keys (0 s, 100) and (1 s, 650), flat tangents.
engine::AnimationCurve defaultDigitalSpeedCurve();

// One frame: zero input resets the hold time and moves nothing; otherwise the hold time grows
// by dt and the movement is v x curve(hold time) x dt x sensitivity x width / 1920.
engine::Vec2 digitalMovement(engine::Vec2 v, float dt, const engine::AnimationCurve& speed, float& holdTime,
                             float sensitivity, int screenWidth);

}  // namespace Vt::GameSDK::PlayerInput::Remap
