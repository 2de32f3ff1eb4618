// The construction camera: a centre on the plane, a distance and a dolly amount place one
// perspective camera whose rotation comes from the scene. It pans and zooms within distance
// limits, and keeps the view inside the level's region (the centre stays inside the region
// shrunk by the visible area).
#pragma once
#include "engine/base/curves/animation_curve.h"
#include "engine/base/math/rect.h"
#include "engine/base/math/vec2.h"
#include "engine/base/math/vec3.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "framework/lifecycle/initialization_behaviour.h"

namespace Vt::GameSDK::CameraMovement2D {

class CameraMover final : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(CameraMover, "Vt.GameSDK.CameraMovement2D.CameraMover", Vt::Essentials::InitializationBehaviour<>)

 public:
  CameraMover();

  engine::Ref<engine::Camera> _viewCamera;
  bool limitCameraMovement = true;
  float constantZoomFactor = 0.1f;
  float exponentialZoomFactor = 26.0f;
  // Vertical field of view in degrees over the camera distance.
  engine::AnimationCurve distanceFOVEvaluation;
  float dollyFOV = 2.0f;
  bool ExternallyControlled = false;

  // The moved camera; a camera on this object when none is set.
  [[nodiscard]] engine::Camera* ViewCamera() const;
  [[nodiscard]] float ConstantZoomFactor() const { return constantZoomFactor; }
  [[nodiscard]] engine::Vec3 ViewCameraPosition() const;

  [[nodiscard]] engine::Vec2 CameraCenterOnPlane() const { return _cameraCenterOnPlane; }
  // Clamped to the effective region (when limited); re-places the camera and re-snaps the cursor.
  void setCameraCenterOnPlane(engine::Vec2 centre);
  [[nodiscard]] float CameraDistance() const { return _cameraDistance; }
  // Clamped to the limits; re-places the camera.
  void setCameraDistance(float distance);
  [[nodiscard]] float DollyValue() const { return _dollyValue; }
  void setDollyValue(float value);
  [[nodiscard]] float MinDistanceFromPlane() const { return _minDistanceFromPlane; }
  // Clamps the current distance into the new limits without re-placing the camera.
  void setMinDistanceFromPlane(float value);
  [[nodiscard]] float MaxDistanceFromPlane() const { return _maxDistanceFromPlane; }
  void setMaxDistanceFromPlane(float value);
  [[nodiscard]] engine::Rect PredefinedCameraRegion() const { return _preDefinedCameraRegion; }
  void setPredefinedCameraRegion(engine::Rect region) { _preDefinedCameraRegion = region; }
  [[nodiscard]] engine::Rect EffectiveCameraRegion() const { return effectiveCameraRegion; }
  // The field of view the last placement chose, in degrees.
  [[nodiscard]] float viewFieldOfView() const { return viewFieldOfView_; }

  // Moves the centre by a plane delta as far as the region allows; `actualMovedDelta` is
  // what happened.
  void PanCamera(engine::Vec2 delta, engine::Vec2& actualMovedDelta);
  // Positive zooms out. The first keeps the view centre, the second the plane point under
  // the screen position.
  void ZoomCenter(float deltaZoomOut);
  void ZoomToSSPosition(float deltaZoomOut, engine::Vec2 screenSpacePosition);
  void RecenterCamera();
  void ClampCameraToRegion() { setCameraCenterOnPlane(_cameraCenterOnPlane); }
  void UpdateCameraRegion();
  void RecalculateCameraPosition();

  static void reflect(engine::TypeBuilder<CameraMover>& t);

 protected:
  void onLateFrame() override;

 private:
  void zoomCamera(float zoomOut);
  [[nodiscard]] engine::Vec2 planePointAt(engine::Vec3 viewport) const;

  float _minDistanceFromPlane = 15.0f;
  float _maxDistanceFromPlane = 100.0f;
  engine::Rect _preDefinedCameraRegion;
  engine::Vec2 _cameraCenterOnPlane;
  float _cameraDistance = 50.0f;
  float _dollyValue = 0.0f;
  engine::Rect effectiveCameraRegion;
  float viewFieldOfView_ = 12.0f;
};

}  // namespace Vt::GameSDK::CameraMovement2D
