/*
 * Tracks joints as plain pointers and answers queries over them. Registering a joint also
 * subscribes to its changes, which are passed on as JointChanged, so listeners need only this one
 * event for additions, removals and edits. The static queries work on whatever span the caller
 * passes, walk it in order and skip null entries. Merging goes through the undo history, while the
 * build-reach search leaves the actual length and collision tests to the link validation.
 */
#include "vidade/registries/vidade_joint_registry.h"

#include <algorithm>
#include <limits>

#include "engine/base/log.h"
#include "vidade/builder/vidade_link_validation.h"
#include "vidade/commands/move_vidade_joint.h"
#include "vidade/elements/vidade_joint.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/history/change_history.h"

namespace Vt::VavaveReriRIZ {

using Undo::ChangeHistory;

// Registering twice is harmless: a listed joint gives back its index with no second subscription
// and no event. The index is only a snapshot, since removing an earlier joint shifts the later
// ones down by one.
std::int32_t VidadeJointRegistry::registerElement(VidadeJoint* joint) {
  auto it = std::find(elements.begin(), elements.end(), joint);
  if (it != elements.end()) return static_cast<std::int32_t>(it - elements.begin());
  const auto index = static_cast<std::int32_t>(elements.size());
  elements.push_back(joint);
  joint->subscribeChanged(Essentials::DependencyChanged::member<&VidadeJointRegistry::onElementChanged>(this));
  JointChanged.invoke(joint);
  return index;
}

// The joint leaves the list before the event, so listeners that read the list no longer find it.
// The event is raised even for a joint that was not listed.
void VidadeJointRegistry::unRegister(VidadeJoint* joint) {
  auto it = std::find(elements.begin(), elements.end(), joint);
  if (it != elements.end()) {
    elements.erase(it);
    joint->unsubscribeChanged(Essentials::DependencyChanged::member<&VidadeJointRegistry::onElementChanged>(this));
  }
  JointChanged.invoke(joint);
}

void VidadeJointRegistry::onElementChanged(Essentials::IDependencyObject* changed) {
  JointChanged.invoke(dynamic_cast<VidadeJoint*>(changed));
}

// The index moves on only past a joint that stays: a null entry, a grounded one, or one whose
// destroyElement returns false. A successful destroy must have taken the joint out of the list by
// the time it returns, so that the next one slides into the same index. With grounded A, then B
// and C, index 0 is passed, B goes at index 1, C slides to 1 and goes too, and the loop ends with
// A alone.
void VidadeJointRegistry::destroyAllElements() {
  std::size_t i = 0;
  while (i < elements.size()) {
    VidadeJoint* j = elements[i];
    if (j == nullptr || j->grounded()) {
      ++i;
      continue;
    }
    if (!j->destroyElement()) ++i;
  }
}

std::vector<SerializedVidadeJoint> VidadeJointRegistry::getVidadeData() const {
  std::vector<SerializedVidadeJoint> out;
  out.reserve(elements.size());
  for (const VidadeJoint* j : elements) out.push_back({j->elementId(), j->buildPosition(), j->grounded()});
  return out;
}

// Equality is decided by the link validation's own position test, not by comparing coordinates
// here; among several matches the first in list order wins.
VidadeJoint* VidadeJointRegistry::getVidadeJointAtPosition(std::span<VidadeJoint* const> elements,
                                                           engine::Vec2 position_PS) {
  for (VidadeJoint* j : elements)
    if (j != nullptr && VidadeLinkValidation::areJointPositionsTheSame(j->buildPosition(), position_PS)) return j;
  return nullptr;
}

std::vector<VidadeJoint*> VidadeJointRegistry::getVidadeJointsAtPosition(std::span<VidadeJoint* const> elements,
                                                                         engine::Vec2 position_PS) {
  std::vector<VidadeJoint*> out;
  for (VidadeJoint* j : elements)
    if (j != nullptr && VidadeLinkValidation::areJointPositionsTheSame(j->buildPosition(), position_PS)) out.push_back(j);
  return out;
}

VidadeJoint* VidadeJointRegistry::getVidadeJointWithId(std::span<VidadeJoint* const> elements,
                                                       std::int32_t elementId) {
  for (VidadeJoint* j : elements)
    if (j != nullptr && j->elementId() == elementId) return j;
  return nullptr;
}

VidadeJoint* VidadeJointRegistry::getNearestJointPosition_PS(std::span<VidadeJoint* const> elements,
                                                             engine::Vec2 position_PS,
                                                             engine::Vec2& nearestPosition_PS, float maxDistancePS) {
  // With no joint in range the position stays zero, which is also a possible joint position, so
  // callers must test the returned pointer.
  nearestPosition_PS = engine::Vec2::zero();
  float best = std::numeric_limits<float>::infinity();
  VidadeJoint* result = nullptr;
  for (VidadeJoint* j : elements) {
    if (j == nullptr) continue;
    const float d = engine::distance(j->buildPosition(), position_PS);
    // A joint exactly at the limit still counts. With a limit of 0.35 and distances 0.5, 0.3 and
    // 0.3, the first is rejected, the second is taken and the third is not strictly nearer, so the
    // second stays.
    if (d < best && !(maxDistancePS > 0.0f && d > maxDistancePS)) {
      best = d;
      result = j;
      nearestPosition_PS = j->buildPosition();
    }
  }
  return result;
}

void VidadeJointRegistry::mergeJointsAtPosition(std::span<VidadeJoint* const> elements, engine::Vec2 position_PS) {
  // The matches are gathered before anything is destroyed, because destroying a joint can change
  // the list the span looks into. Holding references lets the loop below skip a joint that has
  // gone in the meantime.
  std::vector<engine::Ref<VidadeJoint>> list;
  for (VidadeJoint* j : getVidadeJointsAtPosition(elements, position_PS)) list.emplace_back(j);
  if (list.size() < 2) return;
  // Opened only once two or more joints were found, so a lone joint leaves no empty undo group.
  // The handle lives to the end of the function and so spans all the merges and destroys.
  ChangeHistory::UndoGroupHandle group = ChangeHistory::beginUndoGroup();
  VidadeJoint* keep = list.front().get();
  for (std::size_t i = 1; i < list.size(); ++i) {
    VidadeJoint* j = list[i].get();
    if (j == nullptr || keep == nullptr) continue;
    MoveVidadeJoint::MergeJointsCommand merge;
    merge.Joint1Id = keep->elementId();
    merge.Joint2Id = j->elementId();
    merge.Joint1 = keep;
    merge.Joint2 = j;
    // The merge has to run while both joints exist; only then is the second one destroyed. For
    // joints with ids 4, 7 and 9 at one spot, 4 is kept, 7 is merged and destroyed, then 9.
    ChangeHistory::performCommand(merge, true, true);
    j->destroyElement();
  }
}

void VidadeJointRegistry::findJointsInBuildRangeOfJoint(std::span<VidadeJoint* const> elements,
                                                        const VidadeLinkElementConfig* linkElementConfig,
                                                        VidadeJoint* startJoint,
                                                        std::span<VidadeLinkComponent* const> linksToCheckForCollision,
                                                        std::vector<VidadeJoint*>* resultJoints) {
  if (linkElementConfig == nullptr || linkElementConfig->autoBuildConfig == nullptr) return;
  if (resultJoints == nullptr) {
    engine::Log::error("list is null");
    return;
  }
  // Cleared before the start joint is tested, so a null start joint gives an empty result rather
  // than the previous one.
  resultJoints->clear();
  if (startJoint == nullptr) return;
  // Leaves out the start joint itself and each joint it already shares a link with, since a strut
  // there would double that link.
  auto excluded = [&](const VidadeJoint* j) {
    if (j == startJoint) return true;
    for (const VidadeLinkComponent* l : startJoint->attachedLinks())
      if (l != nullptr && l->getOtherJoint(startJoint) == j) return true;
    return false;
  };
  // Reach is measured with the config that the link's own config names for automatic building, not
  // with the config of the link being drawn.
  const VidadeLinkElementConfig& strut = *linkElementConfig->autoBuildConfig;
  for (VidadeJoint* j : elements) {
    if (j == nullptr || excluded(j)) continue;
    if (VidadeLinkValidation::validateLink(strut, startJoint->buildPosition(), j->buildPosition(),
                                    VidadeLinkValidation::BuildingChecks::Length | VidadeLinkValidation::BuildingChecks::Collision,
                                    linksToCheckForCollision) == VidadeLinkValidation::BuildingResult::Ok)
      resultJoints->push_back(j);
  }
}

}  // namespace Vt::VavaveReriRIZ
