// The construction camera in its least form: a centre on the plane, a distance and a dolly
// amount that together place the view camera. Pan, zoom and region limits are still to come.
#pragma once
#include "engine/base/math/vec2.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "framework/lifecycle/initialization_behaviour.h"

namespace Vt::GameSDK::CameraMovement2D {

class CameraMover final : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(CameraMover, "Vt.GameSDK.CameraMovement2D.CameraMover", Vt::Essentials::InitializationBehaviour<>)

 public:
  // The moved camera; the own transform when not set.
  engine::Ref<engine::Transform> viewCamera;
  engine::Vec2 cameraCenterOnPlane;
  float cameraDistance = 50;
  // Vertical field of view in degrees without dolly (one value until distances get a curve).
  float distanceFOV = 12;
  // Field of view in degrees at full dolly.
  float dollyFOV = 2;

  float DollyValue() const { return dollyValue_; }
  // A changed value re-places the camera; an equal one does nothing.
  void setDollyValue(float value);

  // Places the camera so the plane keeps its visible height while the view narrows with the dolly.
  void RecalculateCameraPosition();
  // The field of view the last placement chose, in degrees.
  float viewFieldOfView() const { return viewFieldOfView_; }

  static void reflect(engine::TypeBuilder<CameraMover>& t);

 private:
  float dollyValue_ = 0;
  float viewFieldOfView_ = 12;
};

}  // namespace Vt::GameSDK::CameraMovement2D
