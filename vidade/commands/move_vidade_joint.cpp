/*
 * Moves a joint, merges one joint's links into another, and separates them again. Each perform()
 * resolves its joints first and returns null with a logged error, changing nothing, if one is
 * missing. Otherwise it makes the change and returns the inverse command. Inverses carry ids but
 * no Refs, so they find their elements through the registries when they run.
 */
#include "vidade/commands/move_vidade_joint.h"

#include "engine/base/log.h"
#include "vidade/elements/vidade_joint.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/registries/vidade_joint_registry.h"
#include "vidade/registries/vidade_link_registry.h"

namespace Vt::VavaveReriRIZ {

using Undo::IChangeHistoryCommand;

namespace {
// Prefers the direct reference and falls back to a registry search by id, which is how an inverse
// finds a joint, since it leaves the Ref empty.
VidadeJoint* realJoint(const engine::Ref<VidadeJoint>& ref, std::int32_t id) {
  if (VidadeJoint* j = ref.get()) return j;
  return VidadeJointRegistry::getVidadeJointWithId(VidadeJoint::jointsRegistry().elements, id);
}
}  // namespace

std::unique_ptr<IChangeHistoryCommand> MoveVidadeJoint::MoveJointCommand::perform() {
  VidadeJoint* joint = realJoint(VidadeJointInstance, ElementId);
  if (joint == nullptr) {
    engine::Log::error("[MoveJointCommand] No joint with id " + std::to_string(ElementId) + "; nothing moved");
    return nullptr;
  }
  // Only the end position is applied; the start position serves solely to build the inverse.
  joint->updatePosition(MoveEndPosition_PS);
  auto inverse = std::make_unique<MoveJointCommand>();
  inverse->ElementId = ElementId;
  // The ends swap: undoing a move from (1, 0) to (3, 0) starts at (3, 0) and ends at (1, 0), and
  // its own inverse is the original move again.
  inverse->MoveStartPosition_PS = MoveEndPosition_PS;
  inverse->MoveEndPosition_PS = MoveStartPosition_PS;
  return inverse;
}

std::unique_ptr<IChangeHistoryCommand> MoveVidadeJoint::MergeJointsCommand::perform() {
  VidadeJoint* keep = realJoint(Joint1, Joint1Id);
  VidadeJoint* other = realJoint(Joint2, Joint2Id);
  // The same joint twice is refused too, since the clear() at the end would strip the joint of the
  // links it had just been given.
  if (keep == nullptr || other == nullptr || keep == other) {
    engine::Log::error("[MergeJointsCommand] Joints " + std::to_string(Joint1Id) + " and " + std::to_string(Joint2Id) +
                       " not found; nothing merged");
    return nullptr;
  }
  auto inverse = std::make_unique<SeparateJointsCommand>();
  inverse->SeparateJointElementId = Joint1Id;
  inverse->NewJointElementId = Joint2Id;
  // A copy, so the loop does not depend on the joint's own list staying unchanged while links are
  // handed over.
  const std::vector<VidadeLinkComponent*> links = other->attachedLinks();
  for (VidadeLinkComponent* link : links) {
    if (link == nullptr) continue;
    // Read before attachLink gives this end to the kept joint; the inverse needs the index to put
    // the link back on the same end.
    const int index = link->getJointIndex(other);
    inverse->SeparatedLinks.push_back({link->elementId(), index});
    keep->attachLink(link, index);
  }
  // The second joint loses its links but is not destroyed here, as the inverse looks it up by id
  // and does nothing without it.
  other->attachedLinksMutable().clear();
  return inverse;
}

std::unique_ptr<IChangeHistoryCommand> MoveVidadeJoint::SeparateJointsCommand::perform() {
  const auto& joints = VidadeJoint::jointsRegistry().elements;
  VidadeJoint* first = VidadeJointRegistry::getVidadeJointWithId(joints, SeparateJointElementId);
  VidadeJoint* second = VidadeJointRegistry::getVidadeJointWithId(joints, NewJointElementId);
  if (first == nullptr || second == nullptr) {
    engine::Log::error("[SeparateJointsCommand] Joints " + std::to_string(SeparateJointElementId) + " and " +
                       std::to_string(NewJointElementId) + " not found; nothing separated");
    return nullptr;
  }
  // A Ref rather than the raw pointer, because the loop tests before each use whether the joint
  // still exists.
  engine::Ref<VidadeJoint> secondRef(second);
  for (const MergedLinkJoint& entry : SeparatedLinks) {
    VidadeLinkComponent* link =
        VidadeLinkRegistry::getVidadeLinkWithId(VidadeLinkComponent::linksRegistry().elements, entry.linkId);
    if (link == nullptr) {
      engine::Log::error("[SeparateJointsCommand] No link with id " + std::to_string(entry.linkId));
      // One missing link does not stop the separation; the remaining entries are still moved.
      continue;
    }
    // Looked up afresh for each link instead of reusing `first`, so a joint that left the registry
    // after losing a link is skipped. The link is detached here before it is attached to the
    // second joint.
    if (VidadeJoint* f = VidadeJointRegistry::getVidadeJointWithId(joints, SeparateJointElementId)) f->detachLink(link);
    if (secondRef) secondRef->attachLink(link, entry.linkJointIndex);
  }
  auto inverse = std::make_unique<MergeJointsCommand>();
  inverse->Joint1Id = SeparateJointElementId;
  inverse->Joint2Id = NewJointElementId;
  return inverse;
}

}  // namespace Vt::VavaveReriRIZ
