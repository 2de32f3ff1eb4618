#include "input/camera/test_camera_dolly.h"

namespace Vt::Essentials {

engine::Routine TestCameraDolly::awakeEx() {
  // Only written to, so its changes need not refresh this component.
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(cameraMover_, {}, false, true, false)};
}

void TestCameraDolly::onFrame() {
  if (GameSDK::CameraMovement2D::CameraMover* mover = cameraMover_.get()) mover->setDollyValue(dollyValue);
}

void TestCameraDolly::reflect(engine::TypeBuilder<TestCameraDolly>& t) {
  t.field("dollyValue", &TestCameraDolly::dollyValue);
}

}  // namespace Vt::Essentials
