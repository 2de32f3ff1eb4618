// Drags a joint of the bridge to a new place: a long press (or the controller's move button)
// on a joint starts the drag, the joint follows the cursor snapped to the grid or onto a joint
// nearby, and the release finalises the move (one undo step) or, on a position the joint
// reports as invalid, puts it back. One of the manipulation lock's tools.
#pragma once
#include <string>

#include "engine/async/event.h"
#include "engine/base/math/vec2.h"
#include "engine/base/math/vec3.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "input/cursor/cursor_position.h"
#include "input/cursor/cursor_position_snapper.h"
#include "input/delegators/moveable_element_input_delegator_remap.h"
#include "input/manipulation/element_manipulator.h"

namespace Vt::VavaveReriRIZ {

class VidadeJoint;
class VidadeBuilder;

class VidadeConstructionElementMover final : public Essentials::InitializationBehaviour<>,
                                             public GameSDK::IElementManipulator {
  ENGINE_TYPE(VidadeConstructionElementMover, "Vt.VavaveReriRIZ.VidadeConstructionElementMover",
              Essentials::InitializationBehaviour<>)

 public:
  static void reflect(engine::TypeBuilder<VidadeConstructionElementMover>& t) { (void)t; }
  VidadeConstructionElementMover() = default;
  VidadeConstructionElementMover(const VidadeConstructionElementMover& o)
      : InitializationBehaviour(o),
        moveStartedEventId(o.moveStartedEventId),
        moveFinishedEventId(o.moveFinishedEventId),
        moveCancelledEventId(o.moveCancelledEventId),
        jointSnapRadius_PS(o.jointSnapRadius_PS) {}

  engine::Event<const std::string&, engine::Vec3, engine::SceneObject*> SceneEvent;
  std::string moveStartedEventId = "MoveStarted";
  std::string moveFinishedEventId = "MoveFinished";
  std::string moveCancelledEventId = "MoveCancelled";
  // A dragged joint lands on another joint this close to the cursor.
  float jointSnapRadius_PS = 0.35f;

  // Scene wiring.
  engine::Ref<GameSDK::PlayerInput::Remap::MoveableElementInputDelegator_Remap> moveableInputDelegator;
  engine::Ref<GameSDK::Cursor::CursorPosition> cursorPosition;
  engine::Ref<GameSDK::Cursor::CursorPositionSnapper> cursorPositionSnapper;
  engine::Ref<engine::Camera> viewCamera;

  [[nodiscard]] bool IsMoving() const { return moving_; }
  [[nodiscard]] VidadeJoint* movedJoint() const { return joint_.get(); }

  void StartMove();
  void UpdateMoveEndPoint(engine::Vec2 rawPosition_PS);
  void FinalizeMove();
  void CancelMove();

  [[nodiscard]] const std::string& ManipulatorIdentifier() const override;
  [[nodiscard]] bool IsManipulating() override { return moving_; }
  void Cancel() override { CancelMove(); }

 protected:
  void onEnableEx() override;
  void onDisableEx() override;

 private:
  void cursorPositionChanged(engine::Vec2 delta_SS);
  void raise(const std::string& id, engine::Vec2 at, engine::SceneObject* object);

  engine::Ref<VidadeJoint> joint_;
  bool moving_ = false;
  engine::Vec2 moveStart_PS_;
  engine::Vec2 aligned_PS_;
  engine::EventToken cursorToken_, pressedToken_, releasedToken_;
};

}  // namespace Vt::VavaveReriRIZ
