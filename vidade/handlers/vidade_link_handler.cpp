/*
 * Subscribes to two input delegators while enabled: one edits the selected link, the other
 * finishes or cancels the link being built. Toggling and deleting share the time, id and outcome
 * of the last toggle attempt, which is how a second tap is told from a new one. Both edits go
 * through elements and the change history, and the selection is refreshed after each of them
 * because the link object under the cursor has changed. Ending a build may feed its end joint
 * straight back into the builder.
 */
#include "vidade/handlers/vidade_link_handler.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/loop/time.h"
#include "input/manipulation/element_manipulation_lock.h"
#include "input/pointer/pointer_type_manager.h"
#include "vidade/catalog/construction_element_registry.h"
#include "vidade/catalog/construction_elements_availability_handler.h"
#include "vidade/commands/add_remove_vidade_link.h"
#include "vidade/elements/vidade_joint.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/history/change_history.h"
#include "vidade/registries/vidade_link_registry.h"

namespace Vt::VavaveReriRIZ {

using GameSDK::PlayerInput::PointerType;
using GameSDK::PlayerInput::PointerTypeManager;

engine::Routine VidadeLinkHandler::awakeEx() {
  co_yield WaitAll{InitializationBehaviour::awakeEx(),
                   getService(linkInputDelegator_, {}, false, false, false),
                   getService(linkBuildingInputDelegator_, {}, false, false, false),
                   getService(vidadeBuilder_, {}, false, true, false),
                   getService(budgetHandler_, {}, false, true, false),
                   getService(cursorPositionSnapper_, {}, false, false, false)};
}

void VidadeLinkHandler::onEnableEx() {
  InitializationBehaviour::onEnableEx();
  if (auto* d = linkInputDelegator_.get()) {
    toggleToken_ = d->ToggleLinkPressed.add([this] { LinkInputDelegator_TogglePressed(); });
    deleteToken_ = d->DeleteLinkPressed.add([this] { LinkInputDelegator_DeletePressed(); });
  }
  if (auto* d = linkBuildingInputDelegator_.get()) {
    endToken_ = d->EndBuildPressed.add([this](bool autoBuild) { LinkBuildingInputDelegator_EndBuildPressed(autoBuild); });
    cancelToken_ = d->CancelPressed.add([this] { LinkBuildingInputDelegator_CancelPressed(); });
  }
}

void VidadeLinkHandler::onDisableEx() {
  InitializationBehaviour::onDisableEx();
  // The subscribed lambdas hold this, so they must come off the delegators before the handler can
  // go away.
  if (auto* d = linkInputDelegator_.get()) {
    d->ToggleLinkPressed.remove(toggleToken_);
    d->DeleteLinkPressed.remove(deleteToken_);
  }
  if (auto* d = linkBuildingInputDelegator_.get()) {
    d->EndBuildPressed.remove(endToken_);
    d->CancelPressed.remove(cancelToken_);
  }
  toggleToken_ = deleteToken_ = endToken_ = cancelToken_ = {};
}

VidadeLinkComponent* VidadeLinkHandler::SelectedVidadeLink() const {
  return selectedLinkBinding ? selectedLinkBinding->data().get() : nullptr;
}

void VidadeLinkHandler::refreshSelection() {
  if (cursorPositionSnapper_) cursorPositionSnapper_->UpdateElement();
}

void VidadeLinkHandler::raise(const std::string& id, engine::Vec2 at) {
  // Configs may leave an event id empty; callers pass it on unchecked and nothing is raised.
  if (id.empty()) return;
  SceneEvent.invokeEach([this](std::exception_ptr e) { engine::Log::exception(e, this); }, id,
                        engine::Vec3{at.x, at.y, 0.0f}, nullptr);
}

void VidadeLinkHandler::LinkInputDelegator_TogglePressed() {
  VidadeLinkComponent* link = SelectedVidadeLink();
  if (GameSDK::ElementManipulationLock::IsLocked() || !link) return;
  const double now = engine::Time::realtimeSinceStartupAsDouble();
  // A quick second tap on the same link does not toggle again. After a toggle at 10.00 s, one at
  // 10.20 s is dropped (0.20 < 0.25), while one at 10.25 s goes through. The early return leaves
  // the stored time alone, so the delete handler still measures from the first tap. Controller
  // presses are exempt and toggle every time.
  if (PointerTypeManager::LastPointerType() != PointerType::CONTROLLER && lastTryToggleLinkId_ == link->elementId() &&
      now - lastTryToggleTime_ < kDoubleTapDeleteSpeed)
    return;
  // Stored before the checks below, so an attempt that changes nothing still opens the window. The
  // false flag then tells the delete handler that there is no toggle to undo.
  lastTryToggleTime_ = now;
  lastTryToggled_ = false;
  lastTryToggleLinkId_ = link->elementId();

  const VidadeLinkElementConfig* current = link->linkElementConfig();
  if (!current || !budgetHandler_) return;
  // The link's own cost is freed by the change, so it counts as available.
  const std::int32_t budget = budgetHandler_->totalAvailableBudget() + link->actualCosts() - budgetHandler_->currentCosts();
  // A level that offers only some materials toggles among those: the chain of every material
  // is walked on past the ones it leaves out.
  const auto offered = [](const VidadeLinkElementConfig* c) {
    if (!ConstructionElementsAvailabilityHandler::doesSingletonInstanceExist()) return true;
    const auto& list = ConstructionElementsAvailabilityHandler::instance()->AvailabilityList();
    return list.empty() || std::any_of(list.begin(), list.end(), [c](const auto& a) { return a.get() == c; });
  };
  VidadeLinkElementConfig* next = nullptr;
  const VidadeLinkElementConfig* from = current;
  // If the chain runs A, B, C and the level leaves out B, a link of A becomes C. A null candidate
  // or a return to the current material means there is no target. The cap ends a walk through a
  // cycle that never comes back to the current material.
  for (int i = 0; i < 256; ++i) {
    VidadeLinkElementConfig* candidate = from->getNextPossibleToggleTarget(link->initialLinkLength(), budget);
    if (candidate == nullptr || candidate == current) break;
    if (offered(candidate)) {
      next = candidate;
      break;
    }
    from = candidate;
  }
  std::shared_ptr<VidadeLinkElementConfig> target = ConstructionElementRegistry::GetLinkConfig(next);
  if (!target) return;
  lastTryToggled_ = true;

  const std::int32_t linkId = link->elementId();
  VidadeJoint* j0 = link->getJoint(0);
  VidadeJoint* j1 = link->getJoint(1);
  if (!j0 || !j1) return;
  // Everything the new link needs is copied while the old one still exists. It keeps the old
  // element id, so the delete handler can find the link by that id after an undo.
  AddRemoveVidadeLink::BuildVidadeLinkCommand c;
  c.LinkConfig = target;
  c.StartJointPosition_PS = j0->buildPosition();
  c.EndJointPosition_PS = j1->buildPosition();
  c.StartJointElementId = j0->elementId();
  c.EndJointElementId = j1->elementId();
  c.ElementId = linkId;
  {
    // Removal and rebuild share one group, so a single undo brings the old link back.
    // performCommand asks for a group too, but gets an invalid handle while this one is open and
    // cannot close it early. The handle's own dispose at the end of the block finds the group
    // already closed and does nothing.
    const auto group = Undo::ChangeHistory::beginUndoGroup();
    link->destroyElement();
    Undo::ChangeHistory::performCommand(c, true, true);
    Undo::ChangeHistory::endUndoGroup(group);
  }
  // The event is placed halfway between the joints: (0, 0) and (4, 2) give (2, 1).
  raise(target->linkToggledToSceneEvent, (c.StartJointPosition_PS + c.EndJointPosition_PS) * 0.5f);
  refreshSelection();
}

void VidadeLinkHandler::LinkInputDelegator_DeletePressed() {
  VidadeLinkComponent* link = SelectedVidadeLink();
  if (GameSDK::ElementManipulationLock::IsLocked() || !link) return;
  if (PointerTypeManager::LastPointerType() != PointerType::CONTROLLER && lastTryToggleLinkId_ == link->elementId() &&
      engine::Time::realtimeSinceStartupAsDouble() - lastTryToggleTime_ < kDoubleTapDeleteSpeed) {
    // The first tap of this double tap toggled the link: take that back, then delete.
    if (lastTryToggled_) {
      Undo::ChangeHistory::undo();

      // The undo can replace the link object, so the old pointer is not used again; the link is
      // looked up by id, and a failed lookup ends the deletion below.
      refreshSelection();
      link = VidadeLinkRegistry::getVidadeLinkWithId(VidadeLinkComponent::linksRegistry().elements, lastTryToggleLinkId_);
    }
    // Cleared so that another delete within the same window does not undo a second, unrelated
    // step.
    lastTryToggled_ = false;
  }
  if (!link) return;
  if (const ConstructionElementConfig* config = link->elementConfig.get()) {
    VidadeJoint* j0 = link->getJoint(0);
    // Half the link vector is added to the first joint's body position: (2, 0) with a vector of
    // (4, 2) gives (4, 1).
    const engine::Vec2 middle = (j0 ? j0->getBodyPosition() : engine::Vec2::zero()) + link->getAsVector(true) * 0.5f;
    raise(config->elementDeletedSceneEvent, middle);
  }
  link->destroyElement();
  refreshSelection();
}

void VidadeLinkHandler::LinkBuildingInputDelegator_EndBuildPressed(bool autoBuild) {
  if (!vidadeBuilder_) return;
  // Material and start joint are copied first, so they do not depend on what endBuildingElement
  // leaves in the build meta.
  std::shared_ptr<VidadeLinkElementConfig> material = vidadeBuilder_->buildMeta().linkConfig;
  const engine::Ref<VidadeJoint> start = vidadeBuilder_->buildMeta().startJoint;
  VidadeJoint* end = vidadeBuilder_->endBuildingElement(autoBuild);
  // With a finger building ends after each link. A link that reaches an anchor (or a red one
  // aimed at it) ends the chain: nothing is built on from the far bank.
  if (PointerTypeManager::LastPointerType() == PointerType::TOUCH || !end) return;
  // Comparing with the start lets a build that ends on the very anchor it began from be prepared
  // from there again.
  if (end->grounded() && end != start.get()) return;
  vidadeBuilder_->prepareBuildingElement(end, material);
}

void VidadeLinkHandler::LinkBuildingInputDelegator_CancelPressed() {
  if (vidadeBuilder_) vidadeBuilder_->cancelBuild();
}

}  // namespace Vt::VavaveReriRIZ
