/*
 * Both overloads move a value towards its goal by one damped step and keep the speed in the
 * caller's variable, which must be passed again on the next step.
 */
#include "input/camera/smooth_damp.h"

#include <algorithm>
#include <cmath>

namespace Vt::GameSDK::CameraMovement2D {

namespace {
// Close to e^-x without calling exp: for x = 1 it gives 1 / 2.715 = 0.3683 against 0.3679.
float decay(float w, float dt) {
  const float x = w * dt;
  return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}
}  // namespace

float smoothDampStep(float c, float g, float& v, float T, float S, float dt) {
  T = std::max(0.0001f, T);
  const float w = 2.0f / T;
  const float e = decay(w, dt);
  const float limit = S * T;
  // Caps the gap at top speed times smoothing time, which bounds the pull of a far goal.
  const float change = std::clamp(c - g, -limit, limit);
  const float gp = c - change;
  const float temp = (v + w * change) * dt;
  v = (v - w * temp) * e;
  float r = gp + (change + temp) * e;
  if ((g - c > 0) == (r > g)) {
    r = g;
    v = 0;
  }
  return r;
}

engine::Vec2 smoothDampStep(engine::Vec2 c, engine::Vec2 g, engine::Vec2& v, float T, float S, float dt) {
  T = std::max(0.0001f, T);
  const float w = 2.0f / T;
  const float e = decay(w, dt);
  engine::Vec2 change = c - g;
  const float limit = S * T;
  const float len = change.magnitude();
  if (len > limit && len > 0) change = change * (limit / len);
  const engine::Vec2 gp = c - change;
  const engine::Vec2 temp = (v + change * w) * dt;
  v = (v - temp * w) * e;
  engine::Vec2 r = gp + (change + temp) * e;
  // A positive dot product means the step went past the goal.
  const engine::Vec2 toTarget = g - c, beyond = r - g;
  if (toTarget.x * beyond.x + toTarget.y * beyond.y > 0) {
    r = g;
    v = {0, 0};
  }
  return r;
}

}  // namespace Vt::GameSDK::CameraMovement2D
