/*
 * Builds or removes one joint and returns the command that reverses it. The build's inverse needs
 * just the id and the preview flag, while the removal's inverse carries all that is needed to make
 * the joint again. A null result means that nothing was done.
 */
#include "vidade/commands/add_remove_vidade_joint.h"

#include "engine/base/log.h"
#include "vidade/commands/element_object_factory.h"
#include "vidade/elements/vidade_joint.h"
#include "vidade/registries/vidade_joint_registry.h"

namespace Vt::VavaveReriRIZ {

using Undo::IChangeHistoryCommand;

std::unique_ptr<IChangeHistoryCommand> AddRemoveVidadeJoint::BuildVidadeJointCommand::perform() {
  if (!JointConfig) {
    engine::Log::error("[BuildVidadeJointCommand] No joint config; nothing built");
    return nullptr;
  }
  VidadeConstructionElement* e =
      createElementObject(*JointConfig, "Joints", Position_PS, false, [&](VidadeConstructionElement& el) {
        static_cast<VidadeJoint&>(el).init(IsPreview, ElementId);
      });
  if (e == nullptr) return nullptr;
  auto* joint = static_cast<VidadeJoint*>(e);
  VidadeJointInstance = joint;
  // Reads back the id the joint really got, since a requested id below 1 is replaced by a new one
  // and the inverse must find this joint.
  ElementId = joint->elementId();
  auto inverse = std::make_unique<RemoveVidadeJointCommand>();
  inverse->ElementId = ElementId;
  inverse->IsPreview = IsPreview;
  return inverse;
}

std::unique_ptr<IChangeHistoryCommand> AddRemoveVidadeJoint::RemoveVidadeJointCommand::perform() {
  VidadeJoint* joint = VidadeJointInstance.get();
  // An inverse made by the build command carries no joint reference, so the joint is looked up by
  // id, in the preview or the regular registry.
  if (joint == nullptr) {
    const auto& registry = IsPreview ? VidadeJoint::previewJointsRegistry() : VidadeJoint::jointsRegistry();
    joint = VidadeJointRegistry::getVidadeJointWithId(registry.elements, ElementId);
  }
  if (joint == nullptr) {
    engine::Log::error("[RemoveVidadeJointCommand] No joint with id " + std::to_string(ElementId) +
                       "; nothing removed");
    return nullptr;
  }
  // The joint's state has to be copied before destroyElementObject. Keeping the old id lets other
  // commands that name this joint find it again after an undo.
  auto inverse = std::make_unique<BuildVidadeJointCommand>();
  inverse->JointConfig = joint->elementConfig;
  inverse->Position_PS = joint->buildPosition();
  inverse->IsPreview = joint->isPreviewElement();
  inverse->ElementId = joint->elementId();
  destroyElementObject(*joint);
  return inverse;
}

}  // namespace Vt::VavaveReriRIZ
