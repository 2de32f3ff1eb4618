/*
 * Places a camera on a line through a point on the z = 0 plane, and trades field of view against
 * distance. Setting a new dolly value triggers the placement, which reads the public fields afresh
 * and stores the angle it chose.
 */
#include "core/debug/tools/camera_mover_stand_in.h"

#include <algorithm>
#include <cmath>

#include "engine/base/math/mathf.h"
#include "engine/base/math/vec3.h"

namespace Vt::GameSDK::CameraMovement2D {

void CameraMover::setDollyValue(float value) {
  if (value == dollyValue_) return;
  dollyValue_ = value;
  RecalculateCameraPosition();
}

void CameraMover::RecalculateCameraPosition() {
  const float fov0 = distanceFOV;
  const float d = cameraDistance;
  // Half the visible height at the plane, which the dolly must keep. With the defaults, tan(6°) *
  // 50 is about 5.26; at full dolly, 5.26 / tan(1°) moves the camera back to about 301.
  const float halfHeight = std::tan(fov0 * 0.5f * engine::mathf::kDeg2Rad) * d;
  // Only the placement clamps; DollyValue() still returns the raw value.
  const float t = std::clamp(dollyValue_, 0.0f, 1.0f);
  const float fov = fov0 + (dollyFOV - fov0) * t;
  const float dollied = halfHeight / std::tan(fov * 0.5f * engine::mathf::kDeg2Rad);
  viewFieldOfView_ = fov;
  engine::Transform* cam = viewCamera ? viewCamera.get() : &transform();
  const engine::Vec3 centre{cameraCenterOnPlane.x, cameraCenterOnPlane.y, 0};
  cam->setPosition(centre - cam->forward() * dollied);
}

void CameraMover::reflect(engine::TypeBuilder<CameraMover>& t) {
  t.field("viewCamera", &CameraMover::viewCamera);
  t.field("cameraCenterOnPlane", &CameraMover::cameraCenterOnPlane);
  t.field("cameraDistance", &CameraMover::cameraDistance);
  t.field("distanceFOV", &CameraMover::distanceFOV);
  t.field("dollyFOV", &CameraMover::dollyFOV);
  t.property("DollyValue", &CameraMover::DollyValue, &CameraMover::setDollyValue);
}

}  // namespace Vt::GameSDK::CameraMovement2D
