/*
 * Scales an object by the camera distance, always from the scale it had when it woke. Change
 * notices from the services and the smooth pan only set dirty_; onLateFrame then computes the
 * factor once, however many notices came in that frame. Destroying the component puts the original
 * scale back.
 */
#include "input/camera/camera_distance_object_scaler.h"

#include <algorithm>

namespace Vt::GameSDK::CameraMovement2D {

namespace {
using Vt::Essentials::DependencyChanged;
}

void CameraDistanceObjectScaler::reflect(engine::TypeBuilder<CameraDistanceObjectScaler>& t) {
  t.field("zoomedInScale", &CameraDistanceObjectScaler::zoomedInScale);
  t.field("zoomedOutScale", &CameraDistanceObjectScaler::zoomedOutScale);
  t.field("refValue", &CameraDistanceObjectScaler::refValue);
}

engine::Routine CameraDistanceObjectScaler::awakeEx() {
  SmoothCameraPan* pan = nullptr;
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(cameraMovement_), tryGetService(pan)};
  // The pan is fetched with tryGetService and may be null; onEnableEx then subscribes to nothing.
  smoothCameraPan_ = pan;
  baseScale_ = transform().localScale();
  started_ = true;
  dirty_ = true;
}

void CameraDistanceObjectScaler::onEnableEx() {
  if (SmoothCameraPan* s = smoothCameraPan_.get(); s && !subscribed_) {
    s->subscribeChanged(DependencyChanged::member<&CameraDistanceObjectScaler::onSmoothPanChanged>(this));
    subscribed_ = true;
  }
}

void CameraDistanceObjectScaler::onDisableEx() {
  if (SmoothCameraPan* s = smoothCameraPan_.get(); s && subscribed_)
    s->unsubscribeChanged(DependencyChanged::member<&CameraDistanceObjectScaler::onSmoothPanChanged>(this));
  subscribed_ = false;
}

void CameraDistanceObjectScaler::onDestroyEx() {
  InitializationBehaviour<>::onDestroyEx();
  // Before awakeEx has run through, baseScale_ is still its default of one and must not overwrite
  // the object's real scale.
  if (started_) transform().setLocalScale(baseScale_);
}

// Maps the distance to t in 0..1, then stretches it by max / refValue. With the default fields,
// min 20, max 100 and d 60, t is 0.5, ramp 0.5 * 100 / 80 = 0.625 and the factor 1 + 1.5 * 0.625 =
// 1.9375. An empty range gives t = 0, and a refValue of 0 gives the full zoomedOutScale.
float CameraDistanceObjectScaler::scaleFactor(float d, float min, float max) const {
  const float t = max > min ? std::clamp((d - min) / (max - min), 0.0f, 1.0f) : 0.0f;
  const float ramp = refValue != 0 ? std::clamp(t * max / refValue, 0.0f, 1.0f) : 1.0f;
  return zoomedInScale + (zoomedOutScale - zoomedInScale) * ramp;
}

void CameraDistanceObjectScaler::onLateFrame() {
  if (!dirty_) return;
  CameraMovement* movement = cameraMovement_.get();
  CameraMover* mover = movement ? movement->getCameraMover() : nullptr;
  // Returns with dirty_ still set, so the scale is tried again next frame until a mover exists.
  if (!mover) return;
  dirty_ = false;
  const float s = scaleFactor(mover->CameraDistance(), mover->MinDistanceFromPlane(), mover->MaxDistanceFromPlane());
  transform().setLocalScale(baseScale_ * s);
}

}  // namespace Vt::GameSDK::CameraMovement2D
