/*
 * Carries one joint from press to release. StartMove takes the joint under the cursor, cursor
 * changes feed UpdateMoveEndPoint, and the release either finalizes the move or cancels it. The
 * start position is kept throughout, since both the finalized and the cancelled joint are given
 * it. moving_ guards each step, so events that arrive outside a move do nothing.
 */
#include "vidade/mover/vidade_construction_element_mover.h"

#include "engine/base/log.h"
#include "input/cursor/selectable_element_root_binding.h"
#include "input/manipulation/element_manipulation_lock.h"
#include "input/plane/construction_plane.h"
#include "input/pointer/pointer_type_manager.h"
#include "vidade/builder/vidade_builder.h"
#include "vidade/elements/vidade_joint.h"

namespace Vt::VavaveReriRIZ {

using GameSDK::ElementManipulationLock;
using GameSDK::Cursor::ConstructionPlane;
using GameSDK::PlayerInput::PointerType;
using GameSDK::PlayerInput::PointerTypeManager;

const std::string& VidadeConstructionElementMover::ManipulatorIdentifier() const {
  // Being static, the string outlives each call, so the returned reference stays valid.
  static const std::string id = "ElementMover";
  return id;
}

void VidadeConstructionElementMover::onEnableEx() {
  InitializationBehaviour::onEnableEx();
  ElementManipulationLock::RegisterManipulator(this);
  if (auto* c = cursorPosition.get())
    cursorToken_ = c->CursorPositionChanged_SS.add([this](engine::Vec2 d) { cursorPositionChanged(d); });
  if (auto* d = moveableInputDelegator.get()) {
    pressedToken_ = d->MovePressed.add([this] { StartMove(); });
    releasedToken_ = d->MoveReleased.add([this] { FinalizeMove(); });
  }
}

void VidadeConstructionElementMover::onDisableEx() {
  InitializationBehaviour::onDisableEx();
  ElementManipulationLock::UnRegisterManipulator(this);
  if (auto* c = cursorPosition.get()) c->CursorPositionChanged_SS.remove(cursorToken_);
  if (auto* d = moveableInputDelegator.get()) {
    d->MovePressed.remove(pressedToken_);
    d->MoveReleased.remove(releasedToken_);
  }
  cursorToken_ = pressedToken_ = releasedToken_ = {};
}

void VidadeConstructionElementMover::raise(const std::string& id, engine::Vec2 at, engine::SceneObject* object) {
  // An empty id switches that event off.
  if (id.empty()) return;
  SceneEvent.invokeEach([this](std::exception_ptr e) { engine::Log::exception(e, this); }, id,
                        engine::Vec3{at.x, at.y, 0.0f}, object);
}

void VidadeConstructionElementMover::StartMove() {
  // A finger dragging out a link does not also pick a joint up; nor does a controller, whose
  // move button is also the button that places the link (its press would cancel the link).
  const bool building = VidadeBuilder::doesSingletonInstanceExist() &&
                        VidadeBuilder::instance()->buildState() == VidadeBuilder::BuildState::Building;
  if (moving_ || (PointerTypeManager::LastPointerType() != PointerType::MOUSE && building)) return;
  // Joints move only while building; outside it a press must not cancel another manipulation
  // (the tactic screen's aim handle).
  if (VidadeBuilder::doesSingletonInstanceExist() && !VidadeBuilder::instance()->inBuildingState()) return;
  // Other manipulations are asked to give way first; if the lock is still held after that, the
  // move does not start.
  ElementManipulationLock::CancelAll();
  if (ElementManipulationLock::IsLocked()) return;
  GameSDK::Cursor::CursorPositionSnapper* snapper = cursorPositionSnapper.get();
  if (!snapper) return;
  // The update must come before the selection is read, or the press could pick up an element
  // chosen for an earlier cursor position.
  snapper->UpdateElement();
  GameSDK::SelectableElementRootBinding* selection = snapper->selectedElementBinding();
  // A selected link fails this cast and is left alone, just like an empty selection.
  VidadeJoint* joint = selection ? dynamic_cast<VidadeJoint*>(selection->data()) : nullptr;
  // Anchors belong to the level.
  if (!joint || joint->grounded() || joint->isPreviewElement()) return;
  joint_ = joint;
  moveStart_PS_ = joint->startMove();
  // Gives the cancel and finish events a position even if no cursor change follows.
  aligned_PS_ = moveStart_PS_;
  // Must be set before the UpdateMoveEndPoint call below, which returns at once while no move is
  // running.
  moving_ = true;
  raise(moveStartedEventId, moveStart_PS_, &joint->sceneObject());
  UpdateMoveEndPoint(moveStart_PS_);
}

void VidadeConstructionElementMover::cursorPositionChanged(engine::Vec2) {
  if (!moving_) return;
  const GameSDK::Cursor::CursorPosition* c = cursorPosition.get();
  const engine::Camera* cam = viewCamera.get();
  if (!c || !cam) return;
  const engine::Vec2 s = c->CursorPosition_SS();
  engine::Vec2 plane;
  // When the screen point has no position on the plane, the joint keeps its last end point.
  if (ConstructionPlane::ScreenToPlanePosition(cam, {s.x, s.y, 0}, plane)) UpdateMoveEndPoint(plane);
}

void VidadeConstructionElementMover::UpdateMoveEndPoint(engine::Vec2 raw_PS) {
  VidadeJoint* joint = joint_.get();
  if (!moving_ || !joint) return;
  aligned_PS_ = ConstructionPlane::AlignToGrid(raw_PS);
  // The joint gets both the raw and the grid-aligned point, together with the snap radius;
  // aligned_PS_ is what the events report.
  joint->moveUpdate(raw_PS, aligned_PS_, jointSnapRadius_PS);
}

void VidadeConstructionElementMover::FinalizeMove() {
  if (!moving_) return;
  VidadeJoint* joint = joint_.get();
  if (joint && joint->isMovePositionValid()) {
    // Cleared before the event and moveFinalized, so a CancelMove called from within either
    // returns at once and cannot put the joint back.
    moving_ = false;
    raise(moveFinishedEventId, aligned_PS_, nullptr);
    joint->moveFinalized(moveStart_PS_);
  } else {
    // Reached with moving_ still true, which CancelMove needs to do its work. A joint that no
    // longer exists takes this path as well as an invalid position.
    CancelMove();
  }
  moving_ = false;
  joint_ = nullptr;
}

void VidadeConstructionElementMover::CancelMove() {
  if (!moving_) return;
  // Cleared first, so a listener that calls CancelMove or FinalizeMove again does not cancel
  // twice.
  moving_ = false;
  // The event carries the last aligned end point, not the start position to which the joint is
  // about to be told to return.
  raise(moveCancelledEventId, aligned_PS_, nullptr);
  // A joint that is gone (an undo took it) has nothing to put back.
  if (VidadeJoint* joint = joint_.get()) joint->moveCancelled(moveStart_PS_);
  joint_ = nullptr;
}

}  // namespace Vt::VavaveReriRIZ
