/*
 * Keeps a bridge joint and its attached links consistent while the joint is registered, dragged,
 * merged or removed. init must run before links attach, because it clears the link list. A drag
 * runs from startMove through repeated moveUpdate calls to moveFinalized or moveCancelled; each
 * position change goes through updatePosition, which revalidates the links and so sets the flags
 * the later decisions read. Attaching and detaching links only marks the mass stale, and the next
 * vidadeJointMass call recomputes it. Detaching the last link destroys a joint that is not
 * grounded.
 */
#include "vidade/elements/vidade_joint.h"

#include <algorithm>
#include <limits>

#include "engine/base/static_reset.h"
#include "engine/core/transform.h"
#include "engine/physics2d/physics_world.h"
#include "vidade/budget/construction_budget_handler.h"
#include "vidade/builder/vidade_builder.h"
#include "vidade/commands/add_remove_vidade_joint.h"
#include "vidade/commands/move_vidade_joint.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/history/change_history.h"
#include "vidade/input/joint_input_delegator_remap.h"
#include "vidade/registries/vidade_joint_reach_handler.h"
#include "vidade/registries/vidade_joint_registry.h"
#include "vidade/registries/vidade_link_registry.h"

namespace Vt::VavaveReriRIZ {

using Undo::ChangeHistory;

namespace {
engine::StaticResetEntry resetEntry{"Vt.VavaveReriRIZ.VidadeJoint", [] { VidadeJoint::resetStatics(); }};
}

VidadeJoint::VidadeJoint(const VidadeJoint& o)
    : VidadeConstructionElement(o), grounded_(o.grounded_), invalidMoveAction(o.invalidMoveAction) {}

void VidadeJoint::reflect(engine::TypeBuilder<VidadeJoint>& t) {
  t.field("_grounded", &VidadeJoint::grounded_);
}

VidadeJointRegistry& VidadeJoint::jointsRegistry() {
  static VidadeJointRegistry r;
  return r;
}

VidadeJointRegistry& VidadeJoint::previewJointsRegistry() {
  static VidadeJointRegistry r;
  return r;
}

void VidadeJoint::resetStatics() {
  MayDeleteJointOnMoveEval = nullptr;
  jointsRegistry().elements.clear();
  previewJointsRegistry().elements.clear();
  jointsRegistry().JointChanged.clear();
  previewJointsRegistry().JointChanged.clear();
  VidadeConstructionElement::resetStatics();
}

// Only a grounded joint initialises itself here; another joint stays uninitialised until init is
// called. The id 0 makes initElement draw the next free one.
engine::Routine VidadeJoint::awakeEx() {
  co_yield WaitAll{VidadeConstructionElement::awakeEx()};
  if (grounded_ && !isInitialized()) init(false, 0);
}

void VidadeJoint::init(bool isPreviewElement, std::int32_t elementId) {
  initElement(isPreviewElement, elementId);
  const engine::Vec3 p = transform().position();
  buildPosition_ = {p.x, p.y};
  if (engine::RigidBody2D* body = rigidBody()) body->setPosition(buildPosition_);
  // For example, with the counter at 7 the anchor draws 7, the counter becomes 8 and the id ends
  // as -7. A preview anchor keeps 0.
  if (grounded_) {
    // Anchors carry negative ids (the counter already moved past the positive one).
    negateElementId();
    parentRigidBody_ = nullptr;
    parentRigidBodyColliders_.clear();
    if (engine::Transform* parent = transform().parent()) {
      engine::RigidBody2D* pb = parent->sceneObject().getComponentInParent<engine::RigidBody2D>(true);
      if (pb != nullptr && pb->bodyType() == engine::RigidbodyType2D::Dynamic) {
        parentRigidBody_ = pb;
        // Child objects may have bodies of their own, so only colliders attached to the parent
        // body itself are collected for ignoreDynamicCollisions.
        for (engine::Collider2D* c : pb->sceneObject().getComponentsInChildren<engine::Collider2D>(true))
          if (c->attachedRigidbody() == pb) parentRigidBodyColliders_.push_back(c);
      }
    }
  }
  attachedLinks_.clear();
  if (isPreviewElement) {
    previewJointsRegistry().registerElement(this);
  } else {
    registryIndex_ = jointsRegistry().registerElement(this);
  }
  updateMasses();
}

void VidadeJoint::deInitElementImpl() {
  if (isPreviewElement())
    previewJointsRegistry().unRegister(this);
  else
    jointsRegistry().unRegister(this);
  massDirty_ = true;
  vidadeJointMass_ = 0.0f;
  registryIndex_ = -1;
}

// destroyElement has already set isDestroying, so detachLink and detachRemovedLink return early
// while the links go. That prevents a second removal of this joint, and it is why the list is
// cleared by hand afterwards.
bool VidadeJoint::destroyElementImpl() {
  const std::vector<VidadeLinkComponent*> links = attachedLinks_;
  for (VidadeLinkComponent* link : links)
    if (link != nullptr) link->destroyElement();
  attachedLinks_.clear();
  AddRemoveVidadeJoint::RemoveVidadeJointCommand remove;
  remove.ElementId = elementId();
  remove.IsPreview = isPreviewElement();
  remove.VidadeJointInstance = this;
  return ChangeHistory::performCommand(remove, !isPreviewElement(), true);
}

float VidadeJoint::vidadeJointMass() {
  if (massDirty_) updateMasses();
  return vidadeJointMass_;
}

// Each unbroken link gives half its mass to each of its ends: a config mass of 2 with links of 4
// and 6 yields 2 + 2 + 3 = 7. A sum that is not positive becomes 1, so the mass is never zero. The
// body receives the value only while it is dynamic.
void VidadeJoint::updateMasses() {
  massDirty_ = false;
  float sum = 0.0f;
  for (const VidadeLinkComponent* link : attachedLinks_)
    if (link != nullptr && !link->isBroken()) sum += 0.5f * link->physicsSolverMass();
  const VidadeJointElementConfig* config = jointElementConfig();
  const float mass = (config != nullptr ? config->mass : 0.0f) + sum;
  vidadeJointMass_ = mass > 0.0f ? mass : 1.0f;
  if (isDynamic()) rigidBody()->setMass(vidadeJointMass_);
}

bool VidadeJoint::allAttachedLinksValid() const {
  return std::all_of(attachedLinks_.begin(), attachedLinks_.end(),
                     [](const VidadeLinkComponent* l) { return l == nullptr || l->isValid(); });
}

// In DeleteLink mode an invalid position is acceptable, because moveFinalized can remove the links
// that do not fit.
bool VidadeJoint::isMovePositionValid() const {
  return invalidMoveAction == InvalidMoveActionEnum::DeleteLink || allAttachedLinksValid();
}

bool VidadeJoint::isChainVidadeJoint() const {
  return !grounded_ && attachedLinks_.size() == 2 && attachedLinks_[0]->isTrack() && attachedLinks_[1]->isTrack();
}

// The index is the link's end that this joint takes. A link already in the list is ignored, and
// its end is then not set again.
void VidadeJoint::attachLink(VidadeLinkComponent* link, int index) {
  if (link == nullptr) return;
  if (std::find(attachedLinks_.begin(), attachedLinks_.end(), link) != attachedLinks_.end()) return;
  attachedLinks_.push_back(link);
  link->setJoint(index, this);
  massDirty_ = true;
}

void VidadeJoint::detachLink(VidadeLinkComponent* link) {
  if (isDestroying()) return;
  auto it = std::find(attachedLinks_.begin(), attachedLinks_.end(), link);
  if (it == attachedLinks_.end()) return;
  attachedLinks_.erase(it);
  ignoreDynamicCollisions(link, false);
  massDirty_ = true;
  // This has to stay the last step, since destroyElement can delete this object.
  if (attachedLinks_.empty() && !grounded_) destroyElement();
}

// The pointer is only compared, never dereferenced, so unlike detachLink this leaves the collision
// pairs alone.
void VidadeJoint::detachRemovedLink(const VidadeLinkComponent* link) {
  if (isDestroying()) return;
  auto it = std::find(attachedLinks_.begin(), attachedLinks_.end(), link);
  if (it == attachedLinks_.end()) return;
  attachedLinks_.erase(it);
  massDirty_ = true;
  if (attachedLinks_.empty() && !grounded_) destroyElement();
}

// Applies only to dynamic track links. It switches collisions between this track and the parent
// body's colliders, then between it and the other dynamic tracks meeting at this joint. Pairs
// already in the wanted state are skipped.
void VidadeJoint::ignoreDynamicCollisions(VidadeLinkComponent* link, bool ignore) {
  if (link == nullptr || !link->isDynamic() || !link->isTrack()) return;
  engine::Collider2D* track = link->trackCollider.get();
  engine::PhysicsWorld2D& world = engine::PhysicsWorld2D::of(link->sceneObject());
  auto apply = [&](engine::Collider2D* other) {
    if (other == nullptr || other == track) return;
    if (world.getIgnoreCollision(*other, *track) != ignore) world.ignoreCollision(*other, *track, ignore);
  };
  if (parentRigidBody_)
    for (engine::Collider2D* c : parentRigidBodyColliders_) apply(c);
  for (VidadeLinkComponent* other : attachedLinks_)
    if (other != link && other != nullptr && other->isDynamic() && other->isTrack()) apply(other->trackCollider.get());
}

engine::Vec2 VidadeJoint::getBodyPosition() const {
  const engine::RigidBody2D* body = rigidBody();
  if (body != nullptr) return body->position();
  const engine::Vec3 p = transform().position();
  return {p.x, p.y};
}

// A joint on a dynamic parent moves with that body, so its velocity is the parent's plus the
// rotation about the centre of mass. The factor turns degrees into radians: at 90 degrees per
// second and an offset of (2, 0), the rotation adds about (0, 3.14).
engine::Vec2 VidadeJoint::getBodyVelocity() const {
  if (const engine::RigidBody2D* parent = parentRigidBody_.get()) {
    const engine::Vec2 r = getBodyPosition() - parent->worldCenterOfMass();
    const engine::Vec2 perp{-r.y, r.x};
    return parent->velocity() + perp * (parent->angularVelocity() * 0.017453292f);
  }
  const engine::RigidBody2D* body = rigidBody();
  return body != nullptr ? body->velocity() : engine::Vec2::zero();
}

std::int32_t VidadeJoint::actualCosts() const {
  if (grounded_ || !elementConfig) return 0;
  return elementConfig->costs;
}

// The 2D body gets the solver mass divided by externalForceScale: 6 at scale 2 gives 3, and a
// scale of 0 leaves the mass undivided. The cast is needed because reading the mass may refresh
// the cached value.
float VidadeJoint::rigidbodyMass() const {
  const float scale = physicsConfig().externalForceScale;
  const float m = const_cast<VidadeJoint*>(this)->vidadeJointMass();
  return scale != 0.0f ? m / scale : m;
}

// Works on build positions, not on where the bodies are. Each link is first fitted to its joints
// and then validated; a link without a config or without one of its two joints counts as invalid.
void VidadeJoint::updateAndValidateAttachedLinks() {
  const std::vector<VidadeLinkComponent*> links = attachedLinks_;
  for (VidadeLinkComponent* link : links) {
    if (link == nullptr) continue;
    link->updateUpsideDown();
    link->updateLinkTransformFromJointPositions(true);
    const VidadeLinkElementConfig* config = link->linkElementConfig();
    const VidadeJoint* j0 = link->getJoint(0);
    const VidadeJoint* j1 = link->getJoint(1);
    if (config == nullptr || j0 == nullptr || j1 == nullptr) {
      link->setIsValid(false);
      continue;
    }
    const auto result = VidadeLinkValidation::validateLink(
        *config, j0->buildPosition(), j1->buildPosition(),
        VidadeLinkValidation::BuildingChecks::Length | VidadeLinkValidation::BuildingChecks::Money |
            VidadeLinkValidation::BuildingChecks::Collision,
        VidadeLinkComponent::linksRegistry().elements, link);
    link->setIsValid(result == VidadeLinkValidation::BuildingResult::Ok);
  }
}

// buildPosition_ must change first, because link validation reads it. The depth is kept, and the
// budget is told only once the links have been updated.
void VidadeJoint::updatePosition(engine::Vec2 movePosition_PS) {
  buildPosition_ = movePosition_PS;
  if (engine::RigidBody2D* body = rigidBody()) body->setPosition(movePosition_PS);
  const engine::Vec3 old = transform().position();
  transform().setPosition({movePosition_PS.x, movePosition_PS.y, old.z});
  updateAndValidateAttachedLinks();
  if (ConstructionBudgetHandler::doesSingletonInstanceExist())
    ConstructionBudgetHandler::instance()->updateIConstructionCostsElement(this);
}

engine::Vec2 VidadeJoint::startMove() {
  if (VidadeBuilder::doesSingletonInstanceExist()) VidadeBuilder::instance()->cancel();
  return buildPosition_;
}

// Snaps to the nearest other joint within the radius of the raw position, or else uses the aligned
// position. Outside DeleteLink mode a joint qualifies only if all links stay valid there: with a
// radius of 1, an unfit joint at 0.4 loses to a fitting one at 0.7.
void VidadeJoint::moveUpdate(engine::Vec2 rawMovePosition_PS, engine::Vec2 alignedMovePosition_PS,
                             float snapRadius_PS) {
  float best = std::numeric_limits<float>::infinity();
  const VidadeJoint* target = nullptr;
  for (const VidadeJoint* j : jointsRegistry().elements) {
    if (j == nullptr || j == this) continue;
    const float d = engine::distance(j->buildPosition(), rawMovePosition_PS);
    if (d > snapRadius_PS || !(d < best)) continue;
    if (invalidMoveAction == InvalidMoveActionEnum::DeleteLink) {
      best = d;
      target = j;
      continue;
    }
    // The candidate is tried out by moving only the build position; the updatePosition call after
    // the loop overwrites whatever the last trial left.
    buildPosition_ = j->buildPosition();
    updateAndValidateAttachedLinks();
    if (allAttachedLinksValid()) {
      best = d;
      target = j;
    }
  }
  updatePosition(target != nullptr ? target->buildPosition() : alignedMovePosition_PS);
  const VidadeLinkElementConfig* material =
      VidadeBuilder::doesSingletonInstanceExist() ? VidadeBuilder::instance()->currentVidadeLinkElementConfig() : nullptr;
  VidadeJointReachHandler::updateInReachJoints(jointsRegistry().elements, material, this,
                                              VidadeLinkComponent::linksRegistry().elements);
}

// The group spans the whole move, so link removals, the move command and merging fall inside it.
// Several steps can destroy this joint, which is why self is checked before members are used
// again.
void VidadeJoint::moveFinalized(engine::Vec2 moveStartPosition_PS) {
  ChangeHistory::UndoGroupHandle group = ChangeHistory::beginUndoGroup();
  engine::Ref<VidadeJoint> self(this);
  if (buildPosition_ == moveStartPosition_PS) {
    VidadeJointReachHandler::resetData();
    setChanged();
    return;
  }
  const bool deleting = invalidMoveAction == InvalidMoveActionEnum::DeleteLink &&
                        (!MayDeleteJointOnMoveEval || MayDeleteJointOnMoveEval());
  if (!deleting) {
    if (!allAttachedLinksValid()) {
      moveCancelled(moveStartPosition_PS);
      return;
    }
  } else {
    // This also holds for a joint without links. The joint is put back before it is destroyed, so
    // its removal happens at the start position.
    const bool allInvalid = std::none_of(attachedLinks_.begin(), attachedLinks_.end(),
                                         [](const VidadeLinkComponent* l) { return l != nullptr && l->isValid(); });
    if (allInvalid) {
      moveCancelled(moveStartPosition_PS);
      destroyElement();
      return;
    }
    // The invalid links must be collected before the joint goes back, because updatePosition
    // revalidates them and would overwrite the flags. They are then destroyed with the joint at
    // its start position, and the move is applied again to the links that remain.
    std::vector<engine::Ref<VidadeLinkComponent>> invalid;
    for (VidadeLinkComponent* l : attachedLinks_)
      if (l != nullptr && !l->isValid()) invalid.emplace_back(l);
    const engine::Vec2 remembered = buildPosition_;
    updatePosition(moveStartPosition_PS);
    for (auto& l : invalid)
      if (l) l->destroyElement();
    if (!self) return;
    updatePosition(remembered);
  }
  MoveVidadeJoint::MoveJointCommand move;
  move.ElementId = elementId();
  move.MoveStartPosition_PS = moveStartPosition_PS;
  move.MoveEndPosition_PS = buildPosition_;
  move.VidadeJointInstance = this;
  ChangeHistory::performCommand(move, true, true);
  // A snapped joint lies exactly on another one, so the two are merged here. The position is
  // copied first because merging may destroy this joint.
  const engine::Vec2 at = buildPosition_;
  VidadeJointRegistry::mergeJointsAtPosition(jointsRegistry().elements, at);
  VidadeJointReachHandler::resetData();
  if (self) setChanged();
}

void VidadeJoint::moveCancelled(engine::Vec2 moveStartPosition_PS) {
  updatePosition(moveStartPosition_PS);
  VidadeJointReachHandler::resetData();
}

const std::type_info& VidadeJoint::InputDelegatorType() const { return typeid(PlayerInput::Remap::JointInputDelegator_Remap); }

}  // namespace Vt::VavaveReriRIZ
