/*
 * Builds a link between two joints, or removes one, and returns the command that reverses it.
 * Building first settles both ends through ensureJointExists, which reuses a joint or has a new
 * one built, and only then creates the link object. Removal records the link's configuration,
 * ends, flags and ids, so that its inverse can go through the same build path.
 */
#include "vidade/commands/add_remove_vidade_link.h"

#include "engine/base/log.h"
#include "vidade/commands/add_remove_vidade_joint.h"
#include "vidade/commands/element_object_factory.h"
#include "vidade/elements/vidade_joint.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/history/change_history.h"
#include "vidade/registries/vidade_joint_registry.h"
#include "vidade/registries/vidade_link_registry.h"

namespace Vt::VavaveReriRIZ {

using Undo::ChangeHistory;
using Undo::IChangeHistoryCommand;

// Tries three sources in order: the given joint, a regular joint already at the position, and a
// newly built one. Returns null if the build fails.
VidadeJoint* AddRemoveVidadeLink::BuildVidadeLinkCommand::ensureJointExists(VidadeJoint* joint,
                                                                             engine::Vec2 position_PS,
                                                                             std::int32_t newJointId) const {
  // A preview joint is not accepted as an end, even for a preview link; the position decides
  // instead.
  if (joint != nullptr && !joint->isPreviewElement()) return joint;
  VidadeJoint* existing = VidadeJointRegistry::getVidadeJointAtPosition(VidadeJoint::jointsRegistry().elements, position_PS);
  if (existing != nullptr && !existing->isPreviewElement()) return existing;
  AddRemoveVidadeJoint::BuildVidadeJointCommand build;
  build.JointConfig = LinkConfig ? LinkConfig->jointConfig : nullptr;
  build.Position_PS = position_PS;
  build.IsPreview = IsPreview;
  build.ElementId = newJointId;
  // Receives the command as performed, which holds the reference to the new joint; `build` is only
  // the request.
  AddRemoveVidadeJoint::BuildVidadeJointCommand built;
  if (!ChangeHistory::performCommand(build, &built, !IsPreview, true)) return nullptr;
  return built.VidadeJointInstance.get();
}

std::unique_ptr<IChangeHistoryCommand> AddRemoveVidadeLink::BuildVidadeLinkCommand::perform() {
  if (!LinkConfig) {
    engine::Log::error("[BuildVidadeLinkCommand] No link config; nothing built");
    return nullptr;
  }
  VidadeJoint* from = ensureJointExists(startJoint.get(), StartJointPosition_PS, StartJointElementId);
  // Writes the joint actually used back into the command, as it may differ from the one given or
  // have just been built.
  startJoint = from;
  VidadeJoint* to = ensureJointExists(endJoint.get(), EndJointPosition_PS, EndJointElementId);
  endJoint = to;
  if (from == nullptr || to == nullptr) {
    engine::Log::error("[BuildVidadeLinkCommand] Link " + std::to_string(ElementId) +
                       " has no joint at one of its ends; nothing built");
    return nullptr;
  }
  VidadeConstructionElement* e =
      createElementObject(*LinkConfig, "Links", StartJointPosition_PS, true, [&](VidadeConstructionElement& el) {
        // The joints are handed over during creation, together with the requested id; the id the
        // link ends up with is read back below.
        static_cast<VidadeLinkComponent&>(el).init(from, to, IsPreview, IsValid, ElementId);
      });
  if (e == nullptr) return nullptr;
  auto* link = static_cast<VidadeLinkComponent*>(e);
  VidadeLinkInstance = link;
  ElementId = link->elementId();
  // Names only the link. A joint built for a free end went through ChangeHistory as a command of
  // its own, so it is not part of this inverse.
  auto inverse = std::make_unique<RemoveVidadeLinkCommand>();
  inverse->ElementId = ElementId;
  inverse->IsPreview = IsPreview;
  return inverse;
}

std::unique_ptr<IChangeHistoryCommand> AddRemoveVidadeLink::RemoveVidadeLinkCommand::perform() {
  VidadeLinkComponent* link = VidadeLinkInstance.get();
  // An inverse made by the build command has no link reference set and relies on this search by
  // id; IsPreview must match, as it picks the registry.
  if (link == nullptr) {
    const auto& registry = IsPreview ? VidadeLinkComponent::previewLinksRegistry() : VidadeLinkComponent::linksRegistry();
    link = VidadeLinkRegistry::getVidadeLinkWithId(registry.elements, ElementId);
  }
  if (link == nullptr) {
    engine::Log::error("[RemoveVidadeLinkCommand] No link with id " + std::to_string(ElementId) +
                       "; nothing removed");
    return nullptr;
  }
  // Everything is read from the link and its joints before the link is destroyed.
  auto inverse = std::make_unique<BuildVidadeLinkCommand>();
  const VidadeJoint* j0 = link->getJoint(0);
  const VidadeJoint* j1 = link->getJoint(1);
  inverse->LinkConfig = std::dynamic_pointer_cast<VidadeLinkElementConfig>(link->elementConfig);
  inverse->StartJointPosition_PS = j0 != nullptr ? j0->buildPosition() : engine::Vec2::zero();
  inverse->EndJointPosition_PS = j1 != nullptr ? j1->buildPosition() : engine::Vec2::zero();
  inverse->IsPreview = link->isPreviewElement();
  inverse->IsValid = link->isValid();
  // With the old joint ids, an end whose joint is gone by the time of the undo is rebuilt under
  // its former id. For a link between joints 4 and 7 where 7 was removed, joint 4 is found by
  // position and 7 is made anew as 7. An id of 0 asks for a new one.
  inverse->StartJointElementId = j0 != nullptr ? j0->elementId() : 0;
  inverse->EndJointElementId = j1 != nullptr ? j1->elementId() : 0;
  inverse->ElementId = link->elementId();
  destroyElementObject(*link);
  return inverse;
}

}  // namespace Vt::VavaveReriRIZ
