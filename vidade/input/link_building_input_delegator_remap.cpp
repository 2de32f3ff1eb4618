/*
 * Turns presses and releases into EndBuildPressed or CancelPressed while a link is under way.
 * onServiceChanged registers or unregisters according to the builder's state, and _Register picks
 * the listeners by the last pointer type. A change of pointer type comes in through
 * UpdateRegistration, which drops the old listeners before that choice is made again. Every ending
 * action passes through endBuildPressed, which may turn it into a cancel.
 */
#include "vidade/input/link_building_input_delegator_remap.h"

#include "engine/base/log.h"
#include "input/manipulation/element_manipulation_lock.h"
#include "input/manipulation/pointer_over_ui_manipulator.h"
#include "vidade/builder/vidade_builder.h"

namespace Vt::VavaveReriRIZ::PlayerInput::Remap {

using engine::actions::EventKind;
using GameSDK::PlayerInput::PointerType;
using GameSDK::PlayerInput::PointerTypeManager;

engine::Routine LinkBuildingInputDelegator_Remap::awakeEx() {
  co_yield WaitAll{AInputDelegator_Remap::awakeEx(), getService(vidadeBuilder_, {}, false, true, true),
                   getService(pointerTypeManager_, {}, false, true, false)};
}

void LinkBuildingInputDelegator_Remap::onEnableEx() {
  AInputDelegator_Remap::onEnableEx();
  if (pointerTypeManager_) {
    // The manager that took the handler is kept next to the token, so onDisableEx removes it from
    // that same object even if pointerTypeManager_ refers to another by then.
    typeToken_ = pointerTypeManager_->OnInputTypeChanged.add([this] { UpdateRegistration(); });
    subscribedManager_ = pointerTypeManager_.get();
  }
}

void LinkBuildingInputDelegator_Remap::onDisableEx() {
  AInputDelegator_Remap::onDisableEx();
  if (auto* m = subscribedManager_.get()) m->OnInputTypeChanged.remove(typeToken_);
  typeToken_ = {};
  subscribedManager_ = nullptr;
}

void LinkBuildingInputDelegator_Remap::onServiceChanged() {
  AInputDelegator_Remap::onServiceChanged();
  // BuildPrepared counts as busy just as Building does, so the listeners are there before the link
  // is dragged out. A missing builder counts as idle.
  if (vidadeBuilder_ && vidadeBuilder_->buildState() != VidadeBuilder::BuildState::ReadyToBuild)
    Register();
  else
    UnRegister();
}

void LinkBuildingInputDelegator_Remap::UpdateRegistration() {
  // The mark is cleared too, so a link still under way re-registers with the new pointer
  // type's listeners instead of keeping none.
  if (IsRegistered()) {
    _UnRegister();
    setIsRegistered(false);
  }
  onServiceChanged();
}

void LinkBuildingInputDelegator_Remap::_Register() {
  if (PointerTypeManager::LastPointerType() == PointerType::TOUCH) {
    // With touch this is the sole listener: the lift ends the link, and the early return keeps the
    // press and cancel actions out.
    swipe_ = listen("BuildSwipe", EventKind::JustReleased, [this](const auto& e) { endBuildPressed(e.actionName); });
    return;
  }
  autoBuild_ = listen("AutoBuild", EventKind::JustPressed, [this](const auto& e) { endBuildPressed(e.actionName); });
  build_ = listen("Build", EventKind::JustPressed, [this](const auto& e) { endBuildPressed(e.actionName); });
  cancel_ = listen("CancelBuild", EventKind::JustPressed, [this](const auto&) { raiseCancel(); });
  if (PointerTypeManager::LastPointerType() == PointerType::MOUSE)
    release_ = listen("Build", EventKind::JustReleased, [this](const auto& e) { buildReleased(e.actionName); });
}

void LinkBuildingInputDelegator_Remap::_UnRegister() {
  unlisten(autoBuild_);
  unlisten(build_);
  unlisten(cancel_);
  unlisten(swipe_);
  unlisten(release_);
}

void LinkBuildingInputDelegator_Remap::buildReleased(std::string_view actionName) {
  // Only a link dragged out while the button was held ends here; a press released where it
  // began leaves the link on the cursor for the next click.
  if (vidadeBuilder_ && vidadeBuilder_->buildState() == VidadeBuilder::BuildState::Building) endBuildPressed(actionName);
}

void LinkBuildingInputDelegator_Remap::endBuildPressed(std::string_view actionName) {
  // The check is for the mouse alone; other pointer types go on to end the link even while that
  // manipulator holds the lock.
  if (PointerTypeManager::LastPointerType() == PointerType::MOUSE &&
      GameSDK::ElementManipulationLock::IsLockedBy<::PointerOverUIManipulator>()) {
    raiseCancel();
    return;
  }
  // The flag is true for "AutoBuild" and false for "Build" and "BuildSwipe", which is why the
  // listeners pass the action name along.
  const bool autoBuild = actionName == "AutoBuild";
  EndBuildPressed.invokeEach([this](std::exception_ptr e) { engine::Log::exception(e, this); }, autoBuild);
}

void LinkBuildingInputDelegator_Remap::raiseCancel() {
  CancelPressed.invokeEach([this](std::exception_ptr e) { engine::Log::exception(e, this); });
}

}  // namespace Vt::VavaveReriRIZ::PlayerInput::Remap
