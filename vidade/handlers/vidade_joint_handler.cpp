/*
 * Listens to the joint input delegator while enabled and turns its two presses into calls on the
 * builder or on the selected joint. A build press looks up the selected material and has the
 * builder prepare a link from the joint. A delete press first cancels the builder's work, then
 * destroys the joint. Services are fetched in awakeEx and tested before use, so a missing one just
 * skips its step.
 */
#include "vidade/handlers/vidade_joint_handler.h"

#include "engine/base/log.h"
#include "input/focus/remap_controller_map_handler.h"
#include "input/manipulation/element_manipulation_lock.h"
#include "vidade/catalog/construction_element_registry.h"
#include "vidade/elements/vidade_joint.h"

namespace Vt::VavaveReriRIZ {

engine::Routine VidadeJointHandler::awakeEx() {
  co_yield WaitAll{InitializationBehaviour::awakeEx(), getService(jointInputDelegator_, {}, false, false, false),
                   getService(vidadeBuilder_, {}, false, true, false),
                   getService(cursorPositionSnapper_, {}, false, false, false)};
}

void VidadeJointHandler::onEnableEx() {
  InitializationBehaviour::onEnableEx();
  if (auto* d = jointInputDelegator_.get()) {
    buildToken_ = d->StartBuildPressed.add([this] { JointInputDelegator_BuildPressed(); });
    deleteToken_ = d->DeleteJointPressed.add([this] { JointInputDelegator_DeletePressed(); });
  }
  // The hook is static, so one assignment serves every joint. The lambda captures nothing and
  // therefore keeps no pointer to this handler.
  VidadeJoint::MayDeleteJointOnMoveEval = [] { return MayDeleteJointOnMove(); };
}

void VidadeJointHandler::onDisableEx() {
  InitializationBehaviour::onDisableEx();
  if (auto* d = jointInputDelegator_.get()) {
    d->StartBuildPressed.remove(buildToken_);
    d->DeleteJointPressed.remove(deleteToken_);
  }
  buildToken_ = deleteToken_ = {};
  VidadeJoint::MayDeleteJointOnMoveEval = nullptr;
}

bool VidadeJointHandler::MayDeleteJointOnMove() {
  auto* maps = GameSDK::PlayerInput::Remap::RemapControllerMapHandler::instance();
  // Without a map handler there is no action state to ask, so deleting is allowed.
  return !maps || maps->ActionEnabled("Delete");
}

VidadeJoint* VidadeJointHandler::selectedJoint() const {
  return selectedVidadeJointBinding ? selectedVidadeJointBinding->data().get() : nullptr;
}

void VidadeJointHandler::refreshSelection() {
  if (cursorPositionSnapper_) cursorPositionSnapper_->UpdateElement();
}

void VidadeJointHandler::JointInputDelegator_BuildPressed() {
  VidadeJoint* joint = selectedJoint();
  if (GameSDK::ElementManipulationLock::IsLocked() || !joint || !vidadeBuilder_) return;
  auto material = ConstructionElementRegistry::GetLinkConfig(selectedLinkMaterial ? selectedLinkMaterial->data() : nullptr);
  if (!material) return;  // nothing buildable is selected
  vidadeBuilder_->prepareBuildingElement(joint, std::move(material));
}

void VidadeJointHandler::JointInputDelegator_DeletePressed() {
  // A press on a joint has already started a link from it, which hides the selection; a link
  // not yet dragged out names the joint that was tapped.
  engine::Ref<VidadeJoint> tapped;
  // Has to be read before cancelBuild ends the prepared build. In other build states tapped stays
  // null and only the selection counts.
  if (vidadeBuilder_ && vidadeBuilder_->buildState() == VidadeBuilder::BuildState::BuildPrepared)
    tapped = vidadeBuilder_->buildMeta().startJoint.get();
  if (vidadeBuilder_) vidadeBuilder_->cancelBuild();
  // Cancelling can bring the hidden selection back, so it is evaluated again before being read;
  // tapped is only the fallback.
  refreshSelection();
  VidadeJoint* joint = selectedJoint();
  if (!joint) joint = tapped.get();
  // Level anchors are never deleted by the player.
  if (!joint || joint->grounded()) return;
  // Raised before destroyElement because the event id and the position are read from the joint.
  if (const ConstructionElementConfig* config = joint->elementConfig.get(); config && !config->elementDeletedSceneEvent.empty()) {
    const engine::Vec2 at = joint->buildPosition();
    SceneEvent.invokeEach([this](std::exception_ptr e) { engine::Log::exception(e, this); },
                          config->elementDeletedSceneEvent, engine::Vec3{at.x, at.y, 0.0f}, nullptr);
  }
  joint->destroyElement();
  refreshSelection();
}

}  // namespace Vt::VavaveReriRIZ
