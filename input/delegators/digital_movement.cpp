/*
 * Computes the per-frame step shared by the cursor and camera delegators, with the hold time owned
 * by the caller.
 */
#include "input/delegators/digital_movement.h"

#include "engine/base/static_reset.h"
#include "input/delegators/input_sensitivity.h"

namespace Vt::GameSDK::PlayerInput::Remap {

namespace {
// Ties the sensitivity factors to the static reset, which puts them back to 1.
const engine::StaticResetEntry kReset{"Vt.GameSDK.PlayerInput.InputSensitivity", [] { InputSensitivity::reset(); }};
}  // namespace

engine::AnimationCurve defaultDigitalSpeedCurve() {
  return engine::AnimationCurve({engine::Keyframe{0.0f, 100.0f, 0.0f, 0.0f}, engine::Keyframe{1.0f, 650.0f, 0.0f, 0.0f}});
}

engine::Vec2 digitalMovement(engine::Vec2 v, float dt, const engine::AnimationCurve& speed, float& holdTime,
                             float sensitivity, int screenWidth) {
  // The negated comparison also catches NaN input, which would otherwise spoil the hold time's
  // owner with NaN movement.
  if (!(v.sqrMagnitude() > 0.0f)) {
    holdTime = 0.0f;
    return engine::Vec2::zero();
  }
  holdTime += dt;
  const float s = speed.evaluate(holdTime);
  // With v = (1, 0), s = 650, dt = 0.02, sensitivity 1 and width 960 the step is 13 / 1920 x 960 =
  // 6.5 pixels.
  return v * (s * dt * sensitivity / 1920.0f * static_cast<float>(screenWidth));
}

}  // namespace Vt::GameSDK::PlayerInput::Remap
