// Scales its object with the camera distance (markers that must stay readable when zoomed
// out): from `zoomedInScale` at the nearest distance up to `zoomedOutScale`.
#pragma once
#include "engine/base/math/vec3.h"
#include "engine/core/ref.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "input/camera/camera_movement.h"
#include "input/camera/smooth_camera_pan.h"

namespace Vt::GameSDK::CameraMovement2D {

class CameraDistanceObjectScaler final : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(CameraDistanceObjectScaler, "Vt.GameSDK.CameraMovement2D.CameraDistanceObjectScaler",
              Vt::Essentials::InitializationBehaviour<>)

 public:
  float zoomedInScale = 1.0f;
  float zoomedOutScale = 2.5f;
  float refValue = 80.0f;

  [[nodiscard]] engine::Vec3 baseScale() const { return baseScale_; }
  // The factor for a distance within [min, max].
  [[nodiscard]] float scaleFactor(float distance, float min, float max) const;

  static void reflect(engine::TypeBuilder<CameraDistanceObjectScaler>& t);

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;
  void onDestroyEx() override;
  void onServiceChanged() override { dirty_ = true; }
  void onLateFrame() override;

 private:
  engine::Vec3 baseScale_ = engine::Vec3::one();
  engine::Ref<CameraMovement> cameraMovement_;
  engine::Ref<SmoothCameraPan> smoothCameraPan_;
  bool dirty_ = false;
  bool subscribed_ = false;
  bool started_ = false;
  void onSmoothPanChanged(Vt::Essentials::IDependencyObject*) { dirty_ = true; }
};

}  // namespace Vt::GameSDK::CameraMovement2D
