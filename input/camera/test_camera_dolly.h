// Debug tool: drives the construction camera's dolly from an editable value every frame (to
// try dolly zooms).
#pragma once
#include "input/camera/camera_mover.h"
#include "engine/core/ref.h"
#include "framework/lifecycle/initialization_behaviour.h"

namespace Vt::Essentials {

class TestCameraDolly final : public InitializationBehaviour<> {
  ENGINE_TYPE(TestCameraDolly, "Vt.Essentials.TestCameraDolly", InitializationBehaviour<>)

 public:
  float dollyValue = 0;

  GameSDK::CameraMovement2D::CameraMover* cameraMover() const { return cameraMover_.get(); }

  static void reflect(engine::TypeBuilder<TestCameraDolly>& t);

 protected:
  engine::Routine awakeEx() override;
  void onFrame() override;

 private:
  engine::Ref<GameSDK::CameraMovement2D::CameraMover> cameraMover_;
};

}  // namespace Vt::Essentials
