/*
 * Runs a build as a three-step state machine: prepareBuildingElement stores the start joint and
 * material, updateElementEndPoint moves the free end, and endBuildingElement builds or cancels.
 * buildMeta_ carries the drag between these calls and is emptied when it ends. While dragging, a
 * moved end throws the preview away, validates the new line and builds a fresh preview through
 * addLink, the same route the real link takes. The reach data computed for the last preview later
 * decides where automatic struts go, so it must survive until they are built.
 */
#include "vidade/builder/vidade_builder.h"

#include <cmath>
#include <limits>

#include "framework/lifecycle/initializer.h"
#include "input/manipulation/element_manipulation_lock.h"
#include "input/plane/construction_plane.h"
#include "vidade/commands/add_remove_vidade_link.h"
#include "vidade/elements/vidade_joint.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/history/change_history.h"
#include "vidade/registries/vidade_joint_reach_handler.h"
#include "vidade/registries/vidade_joint_registry.h"
#include "vidade/registries/vidade_link_registry.h"

namespace Vt::VavaveReriRIZ {

using Undo::ChangeHistory;

// Copies the settings only. The drag in progress, the state manager reference and the event's
// listeners start fresh, so a copy begins in ReadyToBuild. A new setting must be added to this
// list or copies fall back to its default.
VidadeBuilder::VidadeBuilder(const VidadeBuilder& o)
    : SingletonInitializationBehaviour<VidadeBuilder>(o),
      stateManagerName(o.stateManagerName),
      buildingState(o.buildingState),
      startBuildEventId(o.startBuildEventId),
      cancelBuildEventId(o.cancelBuildEventId),
      jointSnapRadius_PS(o.jointSnapRadius_PS) {}

void VidadeBuilder::reflect(engine::TypeBuilder<VidadeBuilder>& t) {
  t.field("stateManagerName", &VidadeBuilder::stateManagerName);
  t.field("startBuildEventId", &VidadeBuilder::startBuildEventId);
  t.field("cancelBuildEventId", &VidadeBuilder::cancelBuildEventId);
}

engine::Routine VidadeBuilder::awakeEx() {
  // Without a building layer inBuildingState never asks the state manager, so none is looked up.
  if (buildingState.Layer.empty()) {
    co_yield WaitAll{SingletonInitializationBehaviour<VidadeBuilder>::awakeEx()};
    co_return;
  }
  co_yield WaitAll{SingletonInitializationBehaviour<VidadeBuilder>::awakeEx(),
                   getService(stateManager_, stateManagerName, false, true, false)};
}

const std::string& VidadeBuilder::ManipulatorIdentifier() const {
  static const std::string id = "VidadeBuilder";
  return id;
}

void VidadeBuilder::onEnableEx() {
  SingletonInitializationBehaviour<VidadeBuilder>::onEnableEx();
  GameSDK::ElementManipulationLock::RegisterManipulator(this);
}

void VidadeBuilder::onDisableEx() {
  SingletonInitializationBehaviour<VidadeBuilder>::onDisableEx();
  // Ends a drag in progress, so a disabled builder leaves no preview behind and no longer counts
  // as manipulating.
  cancelBuild();
  GameSDK::ElementManipulationLock::UnRegisterManipulator(this);
}

bool VidadeBuilder::inBuildingState() const {
  if (buildingState.Layer.empty()) return true;
  Essentials::StateManager* m = stateManager_.get();
  // A building layer without a state manager forbids building.
  return m != nullptr && m->isSet(buildingState);
}

void VidadeBuilder::destroyPreviews() {
  VidadeLinkComponent::previewLinksRegistry().destroyAllElements();
  VidadeJoint::previewJointsRegistry().destroyAllElements();
}

void VidadeBuilder::setBuildState(BuildState state) {
  if (state == state_) return;
  // A change of state drops the previews, so callers need not do it themselves.
  destroyPreviews();
  // Reach data belongs to one drag. endBuildingElement therefore changes the state only after its
  // struts are built.
  if (state == BuildState::ReadyToBuild) VidadeJointReachHandler::resetData();
  state_ = state;
  setChanged();
}

void VidadeBuilder::prepareBuildingElement(VidadeJoint* startJoint, std::shared_ptr<VidadeLinkElementConfig> material) {
  if (!material || startJoint == nullptr || state_ != BuildState::ReadyToBuild) return;
  if (!inBuildingState()) return;
  setBuildState(BuildState::BuildPrepared);
  const engine::Vec2 p = startJoint->getBodyPosition();
  buildMeta_ = {};
  buildMeta_.linkConfig = std::move(material);
  buildMeta_.isPreviewElement = true;
  buildMeta_.startJoint = startJoint;
  buildMeta_.buildingStartPosition_PS = p;
  // The end starts on the start joint, so nothing is previewed until the aligned end leaves it.
  buildMeta_.buildingEndPosition_PS = p;
  VidadeJointReachHandler::updateInReachJoints(VidadeJoint::jointsRegistry().elements, buildMeta_.linkConfig.get(),
                                              startJoint, VidadeLinkComponent::linksRegistry().elements);
  if (!startBuildEventId.empty()) SceneEvent.invoke(startBuildEventId, {p.x, p.y, 0.0f}, &startJoint->sceneObject());
  setChanged();
}

void VidadeBuilder::updateElementEndPoint(engine::Vec2 target_PS, bool dragStarted) {
  // A press without enough movement stays in BuildPrepared, and a release then builds nothing.
  if (state_ == BuildState::BuildPrepared && dragStarted) setBuildState(BuildState::Building);
  if (state_ != BuildState::Building || !buildMeta_.linkConfig) return;
  const engine::Vec2 start = buildMeta_.buildingStartPosition_PS;
  const float maxLength = buildMeta_.linkConfig->maxBuildLength;
  const engine::Vec2 delta = target_PS - start;
  const float d = delta.magnitude();
  // Shortens the drag to the material's length and keeps its direction: from (0, 0) towards (6, 8)
  // with a maximum of 5, the distance is 10 and the end becomes (3, 4). A zero distance is kept
  // apart to avoid dividing by it.
  const engine::Vec2 dst = d > 0.0f ? start + delta / d * std::min(d, maxLength) : start;
  const engine::Vec2 aligned = alignToNearestGridPointOrJoint(start, dst, maxLength);
  engine::Vec2 unused;
  // Looked up again on each update, because the last preview may have left its own joint here. The
  // price of new joints depends on this being current.
  buildMeta_.endJoint =
      VidadeJointRegistry::getNearestJointPosition_PS(VidadeJoint::jointsRegistry().elements, aligned, unused, kEpsilon);
  // Compares squared lengths, so the limit is a move of 0.00001. While the end stays snapped to
  // one spot, the preview is not rebuilt.
  if ((aligned - buildMeta_.buildingEndPosition_PS).sqrMagnitude() >= 1e-10f) {
    buildMeta_.buildingEndPosition_PS = aligned;
    updateBuildingElement();
  }
}

// Picks the end in order of preference: the nearest joint that could take the link, then the
// nearest grid corner within reach, then dst unchanged. It reads the start joint and material from
// buildMeta_, so it depends on a prepared build.
engine::Vec2 VidadeBuilder::alignToNearestGridPointOrJoint(engine::Vec2 src, engine::Vec2 dst, float maxBuildLength) const {
  // The small slack keeps a point exactly at full length from being lost to rounding.
  const float reach = maxBuildLength + 0.005f;
  const auto& links = VidadeLinkComponent::linksRegistry().elements;
  float best = std::numeric_limits<float>::infinity();
  const VidadeJoint* target = nullptr;
  for (const VidadeJoint* j : VidadeJoint::jointsRegistry().elements) {
    if (j == nullptr || j == buildMeta_.startJoint.get()) continue;
    if (engine::distance(j->buildPosition(), dst) > jointSnapRadius_PS) continue;
    if (engine::distance(j->buildPosition(), src) > reach) continue;
    const float d = engine::distance(j->buildPosition(), dst);
    // The distance is compared first, so the costly validation runs only for a joint that would
    // win. Length is left out of the checks here; the reach test above handles the upper end.
    if (d < best && buildMeta_.linkConfig &&
        validateLink(*buildMeta_.linkConfig, src, j->buildPosition(),
                     BuildingChecks::Money | BuildingChecks::BuildLimit | BuildingChecks::Collision,
                     links) == BuildingResult::Ok) {
      best = d;
      target = j;
    }
  }
  if (target != nullptr) return target->buildPosition();
  using Plane = GameSDK::Cursor::ConstructionPlane;
  const float fx = Plane::FloorToGrid(dst.x), cx = Plane::CeilToGrid(dst.x);
  const float fy = Plane::FloorToGrid(dst.y), cy = Plane::CeilToGrid(dst.y);
  // The corners of the grid cell around dst. With a step of 1, dst (2.3, 1.8) gives (2, 2), (3,
  // 2), (2, 1) and (3, 1), and (2, 2) wins at about 0.36. On a tie the earlier entry stays.
  const engine::Vec2 candidates[4] = {{fx, cy}, {cx, cy}, {fx, fy}, {cx, fy}};
  best = std::numeric_limits<float>::infinity();
  engine::Vec2 result = dst;
  for (const engine::Vec2& c : candidates) {
    if (engine::distance(c, src) > reach) continue;
    const float d = engine::distance(c, dst);
    if (d < best) {
      best = d;
      result = c;
    }
  }
  return result;
}

void VidadeBuilder::updateBuildingElement() {
  destroyPreviews();
  if (state_ != BuildState::Building || !inBuildingState()) return;
  const engine::Vec2 start = buildMeta_.buildingStartPosition_PS, end = buildMeta_.buildingEndPosition_PS;
  const auto& joints = VidadeJoint::jointsRegistry().elements;
  const auto& links = VidadeLinkComponent::linksRegistry().elements;
  auto approximately = [](float a, float b) {
    // The tolerance grows with the coordinates: 0.000001 up to size 1, but 0.0001 at 100, where
    // floats are coarser.
    return std::fabs(a - b) <= 1e-6f * std::max({1.0f, std::fabs(a), std::fabs(b)});
  };
  if (approximately(start.x, end.x) && approximately(start.y, end.y)) {
    // Back on the start joint: nothing to build, whatever the last preview was.
    buildMeta_.validity = BuildingResult::Unknown;
    VidadeJointReachHandler::updateInReachJoints(joints, buildMeta_.linkConfig.get(), buildMeta_.startJoint.get(), links);
    return;
  }
  // The link's own price is worked out in validateLink; the joints it would create are added here,
  // so the preview already shows whether the whole build is affordable.
  buildMeta_.validity = validateLink(*buildMeta_.linkConfig, start, end, BuildingChecks::Everything, links, nullptr,
                                     newJointCosts(buildMeta_));
  {
    Essentials::UnlockOnDispose startLock = Essentials::Initializer::lock();
    // The preview is built even when validation failed; the verdict travels along in the command's
    // IsValid. It stays off the undo stack.
    if (VidadeLinkComponent* link = addLink(buildMeta_, false)) {
      buildMeta_.endJoint = link->getOtherJoint(buildMeta_.startJoint.get());
      // Reach is now measured from the free end, since the struts will start there.
      VidadeJointReachHandler::updateInReachJoints(joints, buildMeta_.linkConfig.get(), buildMeta_.endJoint.get(), links);
    }
  }
  setChanged();
}

std::int32_t VidadeBuilder::newJointCosts(const BuildingElementMeta& meta) {
  const ConstructionElementConfig* joint = meta.linkConfig ? meta.linkConfig->jointConfig.get() : nullptr;
  if (joint == nullptr) return 0;
  // The same test the build command makes: a given real joint, else a real joint at the spot.
  auto isNew = [](const VidadeJoint* given, engine::Vec2 at) {
    // Preview joints do not count as existing, because the real build has to create a joint in
    // their place. With a joint price of 50, a link from a real joint to an empty spot adds 50,
    // and one between two real joints adds 0.
    if (given != nullptr && !given->isPreviewElement()) return false;
    const VidadeJoint* there = VidadeJointRegistry::getVidadeJointAtPosition(VidadeJoint::jointsRegistry().elements, at);
    return there == nullptr || there->isPreviewElement();
  };
  std::int32_t costs = 0;
  if (isNew(meta.startJoint.get(), meta.buildingStartPosition_PS)) costs += joint->costs;
  if (isNew(meta.endJoint.get(), meta.buildingEndPosition_PS)) costs += joint->costs;
  return costs;
}

VidadeLinkComponent* VidadeBuilder::addLink(BuildingElementMeta meta, bool addToUndoStack) {
  engine::Vec2 s = meta.buildingStartPosition_PS, e = meta.buildingEndPosition_PS;
  engine::Ref<VidadeJoint> sj = meta.startJoint, ej = meta.endJoint;
  // Orders the ends from left to right, and from bottom to top when nearly vertical, so both drag
  // directions give the same link. From (5, 0) to (2, 0) they swap; from (1, 3) to (1.005, 0) they
  // swap because x differs by less than 0.01 and the end is lower. Callers must therefore find the
  // far end with getOtherJoint.
  if (e.x + 0.01f < s.x || (e.x - 0.01f < s.x && e.y < s.y)) {
    std::swap(s, e);
    std::swap(sj, ej);
  }
  AddRemoveVidadeLink::BuildVidadeLinkCommand c;
  c.LinkConfig = meta.linkConfig;
  c.StartJointPosition_PS = s;
  c.EndJointPosition_PS = e;
  c.IsPreview = meta.isPreviewElement;
  c.IsValid = meta.isValid();
  c.startJoint = sj;
  c.endJoint = ej;
  // The link is read from this performed copy, not from the request c.
  AddRemoveVidadeLink::BuildVidadeLinkCommand performed;
  if (!ChangeHistory::performCommand(c, &performed, addToUndoStack, true)) return nullptr;
  return performed.VidadeLinkInstance.get();
}

VidadeJoint* VidadeBuilder::endBuildingElement(bool autoBuild) {
  destroyPreviews();
  if (state_ != BuildState::Building || !inBuildingState() || !buildMeta_.isValid()) {
    // Copied first, because cancelBuild empties buildMeta_. A cancelled drag still returns the
    // joint found at that spot.
    const engine::Vec2 end = buildMeta_.buildingEndPosition_PS;
    cancelBuild();
    return VidadeJointRegistry::getVidadeJointAtPosition(VidadeJoint::jointsRegistry().elements, end);
  }
  {
    // Lives until the block closes, so the link and its struts are undone together.
    ChangeHistory::UndoGroupHandle group = ChangeHistory::beginUndoGroup();
    buildMeta_.isPreviewElement = false;
    VidadeLinkComponent* link = addLink(buildMeta_, true);
    if (link != nullptr) {
      // Replaces whatever the drag left here with the joint of the link just built, from which the
      // struts start.
      buildMeta_.endJoint = link->getOtherJoint(buildMeta_.startJoint.get());
      const std::string& built = buildMeta_.linkConfig->linkBuiltSceneEvent;
      const engine::Vec2 at = buildMeta_.buildingEndPosition_PS;
      if (!built.empty()) SceneEvent.invoke(built, {at.x, at.y, 0.0f}, nullptr);
    }
    VidadeLinkElementConfig* strut = buildMeta_.linkConfig->autoBuildConfig;
    if (autoBuild && strut != nullptr && buildMeta_.endJoint) {
      // The reach set of the last preview, copied: building changes what it would hold.
      const std::vector<VidadeJoint*> reach = VidadeJointReachHandler::inReachJoints();
      // Held as references rather than raw pointers, so the loop can skip a joint that is gone by
      // its turn.
      std::vector<engine::Ref<VidadeJoint>> targets(reach.begin(), reach.end());
      // Points at the strut's config but shares ownership of the parent config, which keeps the
      // parent alive as long as a strut uses it.
      std::shared_ptr<VidadeLinkElementConfig> strutConfig(buildMeta_.linkConfig, strut);
      for (const auto& j : targets) {
        if (!j || !buildMeta_.endJoint) continue;
        BuildingElementMeta meta;
        meta.linkConfig = strutConfig;
        meta.startJoint = buildMeta_.endJoint;
        meta.endJoint = j;
        meta.buildingStartPosition_PS = buildMeta_.endJoint->buildPosition();
        meta.buildingEndPosition_PS = j->buildPosition();
        // Checked one strut at a time against the current links, so earlier struts count. Both
        // ends already exist, so no joint price is added.
        meta.validity = validateLink(*strut, meta.buildingStartPosition_PS, meta.buildingEndPosition_PS,
                                     BuildingChecks::Everything, VidadeLinkComponent::linksRegistry().elements);
        if (meta.isValid()) addLink(meta, true);
      }
    }
  }
  // Taken before buildMeta_ is emptied below.
  VidadeJoint* end = buildMeta_.endJoint.get();
  setBuildState(BuildState::ReadyToBuild);
  setChanged();
  buildMeta_ = {};
  return end;
}

void VidadeBuilder::cancelBuild() {
  if (state_ == BuildState::ReadyToBuild) return;
  // Only a drag that really began announces its cancelling; leaving BuildPrepared is silent. The
  // event needs the end position, so it comes before the reset.
  if (state_ == BuildState::Building && !cancelBuildEventId.empty()) {
    const engine::Vec2 at = buildMeta_.buildingEndPosition_PS;
    SceneEvent.invoke(cancelBuildEventId, {at.x, at.y, 0.0f}, nullptr);
  }
  buildMeta_ = {};
  setBuildState(BuildState::ReadyToBuild);
}

}  // namespace Vt::VavaveReriRIZ
