// Turns the camera input's pan and zoom events into moves of the camera mover: a drag keeps
// the plane point under the pointer; zooming keeps the view centre, or the snapped cursor's
// plane point while one of the listed layer states is set.
#pragma once
#include <vector>

#include "engine/base/math/vec2.h"
#include "engine/core/ref.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "framework/states/layer_state.h"
#include "framework/states/state_manager.h"
#include "input/camera/camera_mover.h"
#include "input/cursor/cursor_position.h"

namespace Vt::GameSDK::PlayerInput::Remap {
class CameraInputDelegator_Remap;
}

namespace Vt::GameSDK::CameraMovement2D {

class CameraMovement final : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(CameraMovement, "Vt.GameSDK.CameraMovement2D.CameraMovement", Vt::Essentials::InitializationBehaviour<>)

 public:
  // After a pan, shift the cursor against it (controller panning).
  bool keepCursorPlanePosition_Controller = false;
  std::vector<Vt::Essentials::LayerState> cameraZoomToSnappedCursorPositionLevelStates;

  [[nodiscard]] CameraMover* getCameraMover() const { return _cameraMover.get(); }

  // A pointer drag passes the cursor position and the negated pointer movement; digital
  // panning the scaled direction.
  void PanCamera(engine::Vec2 currentPosition_SS, engine::Vec2 moveDelta_SS);
  // Positive zooms out.
  void ZoomCamera(float delta);

  static void reflect(engine::TypeBuilder<CameraMovement>& t);

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;

 private:
  PlayerInput::Remap::CameraInputDelegator_Remap* cameraInputDelegator_ = nullptr;
  engine::EventToken movedToken_, zoomedToken_;
  engine::Ref<CameraMover> _cameraMover;
  engine::Ref<Cursor::CursorPosition> cursorPosition;
  engine::Ref<Vt::Essentials::StateManager> stateManager;
};

}  // namespace Vt::GameSDK::CameraMovement2D
