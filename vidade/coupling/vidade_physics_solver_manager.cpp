/*
 * Couples the mass-spring solver to the host physics in two halves of each step. At step 0 the
 * first half collects the registered joints and links and sets up the solver. Later it waits for
 * the running solve, turns the result into body forces and velocities, and breaks overloaded
 * links. The second half feeds positions, masses and contact forces back and starts the next
 * solve. Index i means the same joint or link in the simulated lists, live lists, flag arrays and
 * solver state, so the order must stay fixed during a run.
 */
#include "vidade/coupling/vidade_physics_solver_manager.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/base/log.h"
#include "engine/core/transform.h"
#include "simulation/stepper/physics_stepper.h"
#include "vidade/elements/vidade_joint.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/registries/vidade_joint_registry.h"
#include "vidade/registries/vidade_link_registry.h"

namespace Vt::VavaveReriRIZ {

using GameSDK::ConsistentPhysics::PhysicsStepper;
using VidadePhysics::VidadeState;

namespace {

constexpr float kRadToDeg = 57.29578f;

template <class T>
T* live(const engine::Ref<T>& ref) {
  // Null for a destroyed object as well as for an inactive or disabled one, so callers need only
  // one test.
  T* p = ref.get();
  return p != nullptr && p->isActiveAndEnabled() ? p : nullptr;
}

bool isNaN(engine::Vec2 v) { return std::isnan(v.x) || std::isnan(v.y); }

// Counter-clockwise for positive degrees: (2, 0) turned by 90 gives (0, 2).
engine::Vec2 rotate(engine::Vec2 v, float degrees) {
  const float a = degrees / kRadToDeg;
  const float c = std::cos(a), s = std::sin(a);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// The shortest signed turn, within -180 to 180. From 350 to 10 the difference -340 becomes 20;
// from 10 to 350, 340 becomes -20.
float deltaAngle(float from, float to) {
  float d = std::fmod(to - from, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

}  // namespace

VidadePhysicsSolverManager::VidadePhysicsSolverManager()
    : before_([this] { beforeHostPhysics(); }), after_([this] { afterHostPhysics(); }) {}

// The callbacks capture `this`, so they are made anew; copied ones would call into the source
// object. The run's lists, solver and registration are not taken over, and the link parameters are
// rebuilt from the copied materials.
VidadePhysicsSolverManager::VidadePhysicsSolverManager(const VidadePhysicsSolverManager& o)
    : SingletonInitializationBehaviour<VidadePhysicsSolverManager>(o),
      IConsistentPhysicsService(o),
      physicsConfig(o.physicsConfig),
      availableLinkElements_(o.availableLinkElements_),
      before_([this] { beforeHostPhysics(); }),
      after_([this] { afterHostPhysics(); }) {
  initializeLinkParameters();
}

VidadePhysicsSolverManager::~VidadePhysicsSolverManager() {
  if (registered_) PhysicsStepper::unRegisterConsistentService(this);
}

const VidadePhysicsSolverConfig& VidadePhysicsSolverManager::getPhysicsSolverConfig() {
  // Static, so the returned reference stays valid when there is no instance.
  static const VidadePhysicsSolverConfig defaults;
  return doesSingletonInstanceExist() ? instance()->physicsConfig : defaults;
}

void VidadePhysicsSolverManager::setAvailableLinkElements(std::vector<std::shared_ptr<VidadeLinkElementConfig>> configs) {
  availableLinkElements_ = std::move(configs);
  initializeLinkParameters();
}

void VidadePhysicsSolverManager::initializeLinkParameters() {
  linkParameters_.clear();
  // A null material still gets an entry with default parameters, which keeps each position equal
  // to the material's index; initVidadeState uses that index as the link type.
  for (const auto& c : availableLinkElements_) linkParameters_.push_back(c ? c->physicsParams : VidadePhysics::VidadeLinkParameters{});
}

void VidadePhysicsSolverManager::onEnableEx() {
  SingletonInitializationBehaviour<VidadePhysicsSolverManager>::onEnableEx();
  PhysicsStepper::registerConsistentService(this);
  registered_ = true;
}

void VidadePhysicsSolverManager::onDisableEx() {
  SingletonInitializationBehaviour<VidadePhysicsSolverManager>::onDisableEx();
  // The stepper singleton may already be gone at shutdown, so it is checked before unregistering.
  if (registered_ && PhysicsStepper::doesSingletonInstanceExist()) PhysicsStepper::unRegisterConsistentService(this);
  registered_ = false;
}

void VidadePhysicsSolverManager::onDestroyEx() {
  SingletonInitializationBehaviour<VidadePhysicsSolverManager>::onDestroyEx();
  solver_.dispose();
  // The state came from solver_.init(), so the pointer is dropped along with the solver; both step
  // halves test it for null.
  vidadeState_ = nullptr;
}

// Closes the gap exponentially, whatever the step length. After one halfTime about 37% (1/e) of
// the gap is left: from 0 towards 10 with halfTime and deltaTime both 0.1 gives about 6.3. A
// halfTime of zero or less jumps straight to the target.
float VidadePhysicsSolverManager::exponentialSmoothing(float from, float to, float halfTime, float deltaTime) {
  if (halfTime <= 0.0f) return to;
  return to + (from - to) * std::exp(-deltaTime / halfTime);
}

engine::Vec2 VidadePhysicsSolverManager::exponentialSmoothing(engine::Vec2 from, engine::Vec2 to, float halfTime,
                                                              float deltaTime) {
  if (halfTime <= 0.0f) return to;
  return to + (from - to) * std::exp(-deltaTime / halfTime);
}

// Order matters here: the lists fix the slots, missing materials are added before the parameters
// are rebuilt, the solver is sized from the lists, and only then can the state be filled.
void VidadePhysicsSolverManager::startRun() {
  simulatedJoints_.clear();
  simulatedLinks_.clear();
  for (VidadeJoint* j : VidadeJoint::jointsRegistry().elements) simulatedJoints_.emplace_back(j);
  for (VidadeLinkComponent* l : VidadeLinkComponent::linksRegistry().elements) simulatedLinks_.emplace_back(l);
  // A material missing from the level's list still gets a solver link type.
  for (const auto& l : simulatedLinks_) {
    auto config = std::dynamic_pointer_cast<VidadeLinkElementConfig>(l->elementConfig);
    if (config && std::find(availableLinkElements_.begin(), availableLinkElements_.end(), config) ==
                      availableLinkElements_.end()) {
      engine::Log::warning("[VidadePhysicsSolverManager] Link material " + std::to_string(config->id) +
                           " is not among the level's materials; added");
      availableLinkElements_.push_back(config);
    }
  }
  initializeLinkParameters();
  initSolver();
  initVidadeState();
  jointDynamic_.resize(simulatedJoints_.size());
  linkMoved_.resize(simulatedLinks_.size());
  // Sampled once per run; the step loops use these flags and do not ask the element again.
  for (std::size_t i = 0; i < simulatedJoints_.size(); ++i) jointDynamic_[i] = simulatedJoints_[i]->isDynamic() ? 1 : 0;
  for (std::size_t i = 0; i < simulatedLinks_.size(); ++i) linkMoved_[i] = simulatedLinks_[i]->isMovedByHostPhysics() ? 1 : 0;
}

void VidadePhysicsSolverManager::initSolver() {
  VidadePhysics::VidadePhysicsParameters p;
  p.gravity = physicsConfig.gravity;
  p.linkTypes = linkParameters_;
  p.drag = physicsConfig.drag;
  p.dragVelocityPower = physicsConfig.dragVelocityPower;
  p.dragMaxVelocity = physicsConfig.dragMaxVelocity;
  p.forceIncreasePower = physicsConfig.forceIncreasePower;
  p.maximumAcceleration = physicsConfig.maximumAcceleration;
  p.deltaLengthThreshold = physicsConfig.deltaLengthThreshold;
  p.breakForceSmoothing = physicsConfig.breakForceSmoothing;
  // Sizes the solver for this run's joints and links; the returned state is kept by pointer and
  // shared by both step halves.
  vidadeState_ = &solver_.init(p, static_cast<int>(simulatedJoints_.size()), static_cast<int>(simulatedLinks_.size()),
                               physicsConfig.odeSolverAlgorithm);
}

void VidadePhysicsSolverManager::initVidadeState() {
  VidadeState& s = *vidadeState_;
  // Solver slots come from the run's own lists, never from registry indexes, so anchors registered
  // in any order still land in their own slots.
  std::unordered_map<const VidadeJoint*, int> jointIndex;
  jointIndex.reserve(simulatedJoints_.size());
  for (std::size_t i = 0; i < simulatedJoints_.size(); ++i) {
    VidadeJoint* j = simulatedJoints_[i].get();
    const int k = static_cast<int>(i);
    jointIndex.emplace(j, k);
    j->resetImpactForces();
    j->parentRigidbodyForce = engine::Vec2::zero();
    // Contacts and forces left from an earlier run must not leak into the first solve.
    j->frameExternalCollisions().clear();
    s.jointPosAndVel.position[k] = j->getBodyPosition();
    s.jointPosAndVel.velocity[k] = engine::Vec2::zero();
    // Masses are recomputed only when marked dirty, and that has to happen before the next line
    // reads them.
    if (j->massDirty()) j->updateMasses();
    s.jointMasses[k] = j->vidadeJointMass();
    s.jointProperties[k].isStatic = j->grounded();
  }
  for (std::size_t i = 0; i < simulatedLinks_.size(); ++i) {
    VidadeLinkComponent* l = simulatedLinks_[i].get();
    const int k = static_cast<int>(i);
    VidadePhysics::VidadeLink record;
    record.originalLength = l->initialLinkLength();
    // A null joint is not in the map either, so it ends in the same error branch as an
    // unregistered one.
    auto from = jointIndex.find(l->getJoint(0));
    auto to = jointIndex.find(l->getJoint(1));
    if (from == jointIndex.end() || to == jointIndex.end()) {
      // Not a link of the registered bridge: kept out of the solve.
      engine::Log::error("[VidadePhysicsSolverManager] Link " + std::to_string(l->elementId()) +
                         " has a joint that is not registered; it is not simulated");
      s.linkBroken[k] = true;
    } else {
      record.jointFrom = from->second;
      record.jointTo = to->second;
    }
    auto config = std::dynamic_pointer_cast<VidadeLinkElementConfig>(l->elementConfig);
    auto it = std::find(availableLinkElements_.begin(), availableLinkElements_.end(), config);
    // The material's position in the list is its solver link type, matching the order of
    // linkParameters_; a link without a match uses type 0.
    record.linkType = it == availableLinkElements_.end() ? 0 : static_cast<std::int32_t>(it - availableLinkElements_.begin());
    s.links[k] = record;
    l->ignoreDynamicCollisions();
    l->updateSpringAnchorPositions();
  }
}

// Dead or inactive elements become null entries instead of being removed, so the indexes still
// match the solver's slots.
void VidadePhysicsSolverManager::refreshLiveness() {
  liveJoints_.resize(simulatedJoints_.size());
  liveLinks_.resize(simulatedLinks_.size());
  for (std::size_t i = 0; i < simulatedJoints_.size(); ++i) liveJoints_[i] = live(simulatedJoints_[i]);
  for (std::size_t i = 0; i < simulatedLinks_.size(); ++i) liveLinks_[i] = live(simulatedLinks_[i]);
}

// Only clears entries whose object was destroyed since the last refresh. An element that was
// merely disabled stays in until the next refreshLiveness(), and a null entry is not revived. If
// the sizes differ, everything is rebuilt.
void VidadePhysicsSolverManager::dropDestroyed() {
  if (liveJoints_.size() != simulatedJoints_.size() || liveLinks_.size() != simulatedLinks_.size()) {
    refreshLiveness();
    return;
  }
  for (std::size_t i = 0; i < simulatedJoints_.size(); ++i)
    if (liveJoints_[i] != nullptr && !simulatedJoints_[i].alive()) liveJoints_[i] = nullptr;
  for (std::size_t i = 0; i < simulatedLinks_.size(); ++i)
    if (liveLinks_[i] != nullptr && !simulatedLinks_[i].alive()) liveLinks_[i] = nullptr;
}

// Breaks a link on both sides, scene and solver. An index out of range or a solver not yet set up
// makes it a no-op.
void VidadePhysicsSolverManager::breakLink(int linkIndex) {
  if (vidadeState_ == nullptr || linkIndex < 0 || linkIndex >= static_cast<int>(simulatedLinks_.size())) return;
  VidadeState& s = *vidadeState_;
  const VidadePhysics::VidadeLink& record = s.links[linkIndex];
  // The end velocities are copied before the component breaks, since they are handed to it.
  const engine::Vec2 velA = s.jointPosAndVel.velocity[record.jointFrom];
  const engine::Vec2 velB = s.jointPosAndVel.velocity[record.jointTo];
  if (VidadeLinkComponent* link = simulatedLinks_[static_cast<std::size_t>(linkIndex)].get()) link->breakLink(velA, velB);
  s.linkBroken[linkIndex] = true;
  // A joint left without links is gone now; later loops of this action must not touch it.
  for (const std::int32_t j : {record.jointFrom, record.jointTo}) {
    const auto k = static_cast<std::size_t>(j);
    if (k < liveJoints_.size() && !simulatedJoints_[k]) liveJoints_[k] = nullptr;
  }
}

void VidadePhysicsSolverManager::beforeHostPhysics() {
  if (PhysicsStepper::step() == 0 || vidadeState_ == nullptr) {
    // The first step only sets up: there is no solver result to apply yet.
    startRun();
    return;
  }
  // The solve started by the previous afterHostPhysics() may still be writing the state, so it has
  // to finish before anything is read.
  if (!solverJobHandle_.isCompleted()) solverJobHandle_.complete();
  VidadeState& s = *vidadeState_;
  const float dt = PhysicsStepper::deltaTime();
  // Used as a divisor below, so a configured 0 is replaced by 1.
  const float scale = physicsConfig.externalForceScale != 0.0f ? physicsConfig.externalForceScale : 1.0f;
  refreshLiveness();
  for (std::size_t i = 0; i < simulatedJoints_.size(); ++i) {
    VidadeJoint* j = liveJoints_[i];
    if (j == nullptr) continue;
    const int k = static_cast<int>(i);
    if (j->hasDynamicParent()) {
      // Dividing by the scale turns solver force into engine force; afterHostPhysics() multiplies
      // on the way back.
      j->addParentRigidbodyForce(s.jointForces[k] / scale);
      // Releases only part of the stored force per step and keeps the rest. With smoothing 0.1 and
      // a step of 0.02, a stored 100 applies about 18 and leaves about 82.
      const engine::Vec2 applied =
          exponentialSmoothing(engine::Vec2::zero(), j->parentRigidbodyForce, physicsConfig.dynamicAnchorForceSmoothing, dt);
      j->parentRigidbodyForce = j->parentRigidbodyForce - applied;
      j->parentRigidBody()->addForceAtPosition(applied, j->getBodyPosition());
    }
    if (jointDynamic_[i] != 0) {
      // The velocity is chosen so that one host step carries the body to the solver's position: a
      // gap of 0.1 with a step of 0.02 gives 5.
      const engine::Vec2 moveDelta = s.jointPosAndVel.position[k] - j->rigidBody()->position();
      if (isNaN(moveDelta)) {
        engine::Log::error("[VidadePhysicsSolverManager] Tried to assign NaN moveDelta to joint velocity", j);
      } else {
        j->rigidBody()->setVelocity(moveDelta / dt);
      }
    }
  }
  for (std::size_t i = 0; i < simulatedLinks_.size(); ++i) {
    VidadeLinkComponent* l = liveLinks_[i];
    if (l == nullptr) continue;
    const int k = static_cast<int>(i);
    const float breakFactor = s.linkBreakFactor[k];
    if (l->isBroken()) continue;
    // The solver has broken this link but the component does not know yet. The link is not driven
    // any further in this step.
    if (s.linkBroken[k]) {
      breakLink(k);
      continue;
    }
    if (linkMoved_[i] != 0) {
      engine::Vec2 velA, velB;
      float angA = 0.0f, angB = 0.0f;
      computeLinkVelocityFromJointRigidbodies(*l, velA, angA);
      computeLinkVelocityFromDistanceToMove(*l, dt, velB, angB);
      // Blends the joints' actual motion (0) with the motion needed to reach the target pose (1).
      // At 0.5, velocities 2 and 4 give 3.
      const float t = std::clamp(physicsConfig.linkCollisionForceByOffset, 0.0f, 1.0f);
      const engine::Vec2 vel = velA + (velB - velA) * t;
      const float ang = angA + (angB - angA) * t;
      if (isNaN(vel)) {
        engine::Log::error("[VidadePhysicsSolverManager] Tried to assign NaN newVel to link velocity", l);
        continue;
      }
      if (std::isnan(ang)) {
        engine::Log::error("[VidadePhysicsSolverManager] Tried to assign NaN newangVel to link angularvelocity", l);
        continue;
      }
      l->rigidBody()->setVelocity(vel);
      l->rigidBody()->setAngularVelocity(ang);
    }
    const float chain = physicsConfig.antiChainVidadeWorkaround;
    // A setting of 0.25 breaks a track link once its break factor exceeds 0.75, provided both of
    // its joints count as chain joints.
    if (l->isTrack() && chain > 0.0f && breakFactor > 1.0f - chain) {
      const VidadeJoint* j0 = l->getJoint(0);
      const VidadeJoint* j1 = l->getJoint(1);
      if (j0 != nullptr && j1 != nullptr && j0->isChainVidadeJoint() && j1->isChainVidadeJoint()) breakLink(k);
    }
  }
}

void VidadePhysicsSolverManager::afterHostPhysics() {
  if (vidadeState_ == nullptr) return;
  VidadeState& s = *vidadeState_;
  const float dt = PhysicsStepper::deltaTime();
  // Step 0 has no before-action of its own.
  if (PhysicsStepper::step() == 0)
    refreshLiveness();
  else
    dropDestroyed();
  for (std::size_t i = 0; i < simulatedLinks_.size(); ++i) {
    VidadeLinkComponent* l = liveLinks_[i];
    if (l == nullptr) continue;
    const int k = static_cast<int>(i);
    // A link broken outside the solver is reported here, before the next solve starts.
    if (l->isBroken()) s.linkBroken[k] = true;
    // Has to run before the joint loop, which reads each joint's frameImpactForce and then resets
    // it.
    l->calculateFrameCollisionForces(physicsConfig);
  }
  for (std::size_t i = 0; i < simulatedJoints_.size(); ++i) {
    VidadeJoint* j = liveJoints_[i];
    // Joints that neither move dynamically nor hang on a dynamic parent keep the solver values
    // they already have.
    if (j == nullptr || !(jointDynamic_[i] != 0 || j->hasDynamicParent())) continue;
    const int k = static_cast<int>(i);
    // The body's position and velocity overrule the solver only when a parent carried the joint or
    // a contact disturbed it; otherwise the solver continues from its own values.
    if (j->hasDynamicParent() || j->wasCollisionThisFrame()) {
      s.jointPosAndVel.position[k] = j->getBodyPosition();
      s.jointPosAndVel.velocity[k] = j->getBodyVelocity();
    }
    if (j->massDirty()) j->updateMasses();
    s.jointMasses[k] = j->vidadeJointMass();
    s.jointExternalForces[k] = j->frameImpactForce * physicsConfig.externalForceScale;
    j->resetImpactForces();
    j->frameExternalCollisions().clear();
  }
  for (std::size_t i = 0; i < simulatedLinks_.size(); ++i) {
    VidadeLinkComponent* l = liveLinks_[i];
    if (l == nullptr) continue;
    const int k = static_cast<int>(i);
    const bool moved = linkMoved_[i] != 0;
    if (!l->isBroken() && !l->frameExternalCollisions().empty() && moved) {
      engine::RigidBody2D* body = l->rigidBody();
      const engine::Vec2 start = body->position();
      const float length = l->getLengthVector().magnitude();
      // The body's position is the link's start, and its local x axis runs along the link, so the
      // end follows from length and rotation.
      const engine::Vec2 end = start + rotate({length, 0.0f}, body->rotation());
      const VidadePhysics::VidadeLink& record = s.links[k];
      const float d0 = engine::distance(s.jointPosAndVel.position[record.jointFrom], start);
      const float d1 = engine::distance(s.jointPosAndVel.position[record.jointTo], end);
      const float distance = physicsConfig.jointCollisionBreakDistance > 0.0f ? physicsConfig.jointCollisionBreakDistance : 1.0f;
      // The larger offset between body end and solver joint, relative to the allowed distance:
      // with 0.1 allowed, an offset of 0.05 gives 0.5 and 0.25 gives 2.5.
      const float raw = std::max(d0, d1) / distance;
      l->jointCollisionBreakFactor =
          exponentialSmoothing(l->jointCollisionBreakFactor, raw, physicsConfig.jointCollisionBreakForceSmoothing, dt);
      // More than twice the allowed offset breaks the link at once, a smaller excess only if it
      // lasts. With smoothing 0.1, a steady 1.5 starting from 0 passes 1 after about 0.11 seconds.
      if (raw > 2.0f || l->jointCollisionBreakFactor > 1.0f) breakLink(k);
    } else {
      // A step without contacts restarts the build-up from zero.
      l->jointCollisionBreakFactor = 0.0f;
    }
    // Asked again because breakLink() above may just have broken it. A moved link's body leads and
    // its anchors follow; otherwise the joints determine the link's transform.
    if (!l->isBroken()) {
      if (moved)
        l->updateSpringAnchorPositions();
      else
        l->updateLinkTransformFromJointPositions(false);
    }
    // Cleared for broken links too, so old contacts do not pile up.
    l->frameExternalCollisions().clear();
  }
  // Last on purpose: from here the state belongs to the solve until the next beforeHostPhysics()
  // completes the handle.
  solverJobHandle_ = solver_.solveAllInPlace(s, dt, physicsConfig.iterations, false);
}

void VidadePhysicsSolverManager::computeLinkVelocityFromDistanceToMove(const VidadeLinkComponent& link, float dt,
                                                                       engine::Vec2& velocity, float& angularVelocity) {
  const engine::RigidBody2D* body = link.rigidBody();
  if (body == nullptr || dt <= 0.0f) {
    velocity = engine::Vec2::zero();
    angularVelocity = 0.0f;
    return;
  }
  const engine::Vec2 p = body->position();
  const float r = body->rotation();
  const engine::Vec2 c = body->worldCenterOfMass();
  engine::Vec2 q;
  float a = 0.0f;
  link.getFutureLinkPosRotFromJoints(q, a, dt);
  // The shortest turn, so a link crossing the 180 degree mark does not spin almost a full circle.
  const float delta = deltaAngle(r, a);
  // A body's linear velocity applies at its centre of mass, so that point is carried to the target
  // pose. With the position fixed at the origin and the centre at (2, 0), a 90 degree turn moves
  // the centre to (0, 2).
  const engine::Vec2 c2 = q + rotate(c - p, delta);
  velocity = (c2 - c) / dt;
  angularVelocity = delta / dt;
}

// Treats the two joints as one rigid pair: the mass-weighted mean velocity gives the translation,
// and joint 0's motion around the common centre gives the rotation. A missing joint or no mass
// leaves both results at zero.
void VidadePhysicsSolverManager::computeLinkVelocityFromJointRigidbodies(const VidadeLinkComponent& link,
                                                                         engine::Vec2& velocity,
                                                                         float& angularVelocity) {
  const VidadeJoint* j0 = link.getJoint(0);
  const VidadeJoint* j1 = link.getJoint(1);
  velocity = engine::Vec2::zero();
  angularVelocity = 0.0f;
  if (j0 == nullptr || j1 == nullptr) return;
  const engine::Vec2 p0 = j0->getBodyPosition(), p1 = j1->getBodyPosition();
  const engine::Vec2 u0 = j0->getBodyVelocity(), u1 = j1->getBodyVelocity();
  const float m0 = j0->rigidbodyMass(), m1 = j1->rigidbodyMass();
  const float m = m0 + m1;
  if (m <= 0.0f) return;
  const engine::Vec2 pc = (p0 * m0 + p1 * m1) / m;
  const engine::Vec2 uc = (u0 * m0 + u1 * m1) / m;
  velocity = uc;
  const engine::Vec2 rp = p0 - pc, ru = u0 - uc;
  const float rr = rp.sqrMagnitude();
  // Converts radians to degrees per second. Equal masses at (-1, 0) and (1, 0) moving at (0, -1)
  // and (0, 1) give 1 radian, about 57.3 degrees. The zero test covers joint 0 lying on the common
  // centre, as when both joints coincide.
  angularVelocity = rr > 0.0f ? engine::cross(rp, ru) / rr * kRadToDeg : 0.0f;
}

}  // namespace Vt::VavaveReriRIZ
