/*
 * Waits for the named mover, then hands it the level's region and distance limits; without a mover
 * nothing is applied.
 */
#include "input/camera/camera_settings.h"

void CameraSettings::reflect(engine::TypeBuilder<CameraSettings>& t) {
  t.field("optPostFix", &CameraSettings::optPostFix);
  t.field("_minDistanceFromPlane", &CameraSettings::_minDistanceFromPlane);
  t.field("_maxDistanceFromPlane", &CameraSettings::_maxDistanceFromPlane);
  t.field("_cameraRectSize", &CameraSettings::_cameraRectSize);
  t.field("_cameraRectPosition", &CameraSettings::_cameraRectPosition);
  t.field("_cameraMoverName", &CameraSettings::_cameraMoverName);
}

engine::Routine CameraSettings::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(_cameraMover, _cameraMoverName, false, true, false)};
  auto* mover = _cameraMover.get();
  if (!mover) co_return;
  mover->setPredefinedCameraRegion(Region());
  mover->setMinDistanceFromPlane(_minDistanceFromPlane);
  mover->setMaxDistanceFromPlane(_maxDistanceFromPlane);
  // Comes last so that the mover already holds the new region and limits when it recentres.
  mover->RecenterCamera();
}
