/*
 * Keeps a bridge link's body, length, springs and cost in step with the two joints at its ends.
 * Edits lay the link out from the joints' build positions and fix its initial length, from which
 * mass and cost follow; during a run it follows the bodies' current positions and only the current
 * length changes. Contacts gathered in a frame are split between the ends and added to the joints'
 * impact forces. A break hands the body to the 2D physics and detaches it from the joints, while
 * removal goes through the change history. Geometry tests for overlapping links close the code.
 */
#include "vidade/elements/vidade_link_component.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/base/log.h"
#include "engine/base/math/quat.h"
#include "engine/core/transform.h"
#include "vidade/commands/add_remove_vidade_link.h"
#include "vidade/elements/vidade_joint.h"
#include "vidade/history/change_history.h"
#include "vidade/input/link_input_delegator_remap.h"
#include "vidade/registries/vidade_link_registry.h"

namespace Vt::VavaveReriRIZ {

using Undo::ChangeHistory;

namespace {
constexpr float kRadToDeg = 57.29578f;

// Degrees counter-clockwise from the x axis, in -180 to 180: (0, 1) gives -atan2(-1, 0) = 90. A
// zero vector gives 0, so a link without both joints gets angle 0.
float angleOf(engine::Vec2 v) { return -std::atan2(-v.y, v.x) * kRadToDeg; }
}  // namespace

// Copies the authored fields only. Joints, lengths, registry index and broken state keep their
// defaults, so a copy is attached to nothing until init runs on it.
VidadeLinkComponent::VidadeLinkComponent(const VidadeLinkComponent& o)
    : VidadeConstructionElement(o),
      trackCollider(o.trackCollider),
      springJoints(o.springJoints),
      logCollisionForces(o.logCollisionForces) {}

void VidadeLinkComponent::reflect(engine::TypeBuilder<VidadeLinkComponent>& t) {
  t.field("logCollisionForces", &VidadeLinkComponent::logCollisionForces);
}

// Built on first use and shared by all links. Previews have a registry of their own, so init and
// deinit must choose by the same preview flag.
VidadeLinkRegistry& VidadeLinkComponent::linksRegistry() {
  static VidadeLinkRegistry r;
  return r;
}

VidadeLinkRegistry& VidadeLinkComponent::previewLinksRegistry() {
  static VidadeLinkRegistry r;
  return r;
}

// The joints are attached before the lengths are read and the springs tuned, since spring
// stiffness depends on how many links each joint holds, this one included. Either joint may be
// null. The isValid argument counts for previews only; a built link always starts valid.
void VidadeLinkComponent::init(VidadeJoint* jointFrom, VidadeJoint* jointTo, bool isPreviewElement, bool isValid,
                               std::int32_t elementId) {
  initElement(isPreviewElement, elementId);
  if (jointFrom != nullptr) jointFrom->attachLink(this, 0);
  if (jointTo != nullptr) jointTo->attachLink(this, 1);
  lastBreakFactor = 0.0f;
  initialLinkLength_ = currentLinkLength_;
  setIsValid(isPreviewElement ? isValid : true);
  registryIndex_ = (isPreviewElement ? previewLinksRegistry() : linksRegistry()).registerElement(this);
  const VidadeLinkElementConfig* config = linkElementConfig();
  setRigidbodyDynamic(config != nullptr && config->dynamicBody);
  setSpringJointParameters();
  setChanged();
}

std::vector<VidadeLinkComponent::PendingDetach>& VidadeLinkComponent::pendingDetaches() {
  static std::vector<PendingDetach> pending;
  return pending;
}

// Handles the entries queued at or after index `from` and leaves earlier ones alone: with 5 queued
// and from = 3, two are detached and three stay. Each entry is copied and erased before its joint
// is called, so the loop holds no reference into the vector during that call. A joint that has
// died meanwhile is skipped.
void VidadeLinkComponent::flushPendingDetaches(std::size_t from) {
  auto& pending = pendingDetaches();
  while (pending.size() > from) {
    PendingDetach p = pending[from];
    pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(from));
    if (VidadeJoint* j = p.joint.get()) j->detachRemovedLink(p.link);
  }
}

// Takes the link out of its registry and joints and puts the per-link state back to its starting
// values. Clearing laidOut_ makes the next run layout do its work even if the joints stand where
// they stood before.
void VidadeLinkComponent::deInitElementImpl() {
  (isPreviewElement() ? previewLinksRegistry() : linksRegistry()).unRegister(this);
  registryIndex_ = -1;
  for (auto& ref : joints_) {
    VidadeJoint* j = ref.get();
    if (j == nullptr) continue;
    // The queued detach runs when the link may be gone and compares just its address, so
    // collisions between link and joint are restored here, while the object still exists.
    if (isRemovingThroughHistory()) {
      j->ignoreDynamicCollisions(this, false);
      pendingDetaches().push_back({ref, this});
    } else {
      j->detachLink(this);
    }
  }
  isBroken_ = false;
  textureScaleU = 1.0f;
  joints_[0] = nullptr;
  joints_[1] = nullptr;
  initialLinkLength_ = currentLinkLength_ = 0.0f;
  laidOut_ = false;
  lastBreakFactor = jointCollisionBreakFactor = 0.0f;
  // Undoes the disabling done by breakLink.
  for (auto& s : springJoints)
    if (s) s->setEnabled(true);
  isValid_ = false;
}

bool VidadeLinkComponent::destroyElementImpl() {
  AddRemoveVidadeLink::RemoveVidadeLinkCommand remove;
  remove.ElementId = elementId();
  remove.IsPreview = isPreviewElement();
  remove.VidadeLinkInstance = this;
  return ChangeHistory::performCommand(remove, !isPreviewElement(), true);
}

// The early return makes a break happen once, so both events fire once. The joint pointers are
// taken up front because the forces need the joints' positions before the link is detached.
// Marking the link broken first also stops any later layout from pulling the falling body back
// between its joints.
void VidadeLinkComponent::breakLink(engine::Vec2 joint0Force, engine::Vec2 joint1Force) {
  if (isBroken_) return;
  VidadeJoint* j0 = joints_[0].get();
  VidadeJoint* j1 = joints_[1].get();
  if (j0 != nullptr) j0->setMassDirty();
  if (j1 != nullptr) j1->setMassDirty();
  setIsBroken(true);
  if (engine::RigidBody2D* body = rigidBody()) {
    body->setBodyType(engine::RigidbodyType2D::Dynamic);
    if (j0 != nullptr) body->addForceAtPosition(joint0Force, j0->getBodyPosition());
    if (j1 != nullptr) body->addForceAtPosition(joint1Force, j1->getBodyPosition());
    body->setDrag(0.15f);
    body->setAngularDrag(0.01f);
    body->setGravityScale(1.0f);
  }
  {
    // A break is physics, not an edit: nothing of it is recorded.
    ChangeHistory::UnlockOnDispose unlock = ChangeHistory::lock();
    engine::Ref<VidadeLinkComponent> self(this);
    if (j0 != nullptr) j0->detachLink(this);
    if (self && joints_[1]) joints_[1]->detachLink(this);
  }
  for (auto& s : springJoints)
    if (s) s->setEnabled(false);
  Broke.invoke();
  AnyLinkBroke.invoke(*this);
}

void VidadeLinkComponent::setIsBroken(bool b) {
  if (isBroken_ == b) return;
  isBroken_ = b;
  setChanged();
}

void VidadeLinkComponent::setIsValid(bool v) {
  if (isValid_ == v) return;
  isValid_ = v;
  setChanged();
}

// Uses the initial length, so stretching does not change the mass: 2 per unit over a length of 3
// gives 6. Without a link config the mass is 0.
float VidadeLinkComponent::physicsSolverMass() const {
  const VidadeLinkElementConfig* config = linkElementConfig();
  return config != nullptr ? config->physicsParams.massPerLength * initialLinkLength_ : 0.0f;
}

VidadeJoint* VidadeLinkComponent::getJoint(int index) const {
  return index == 0 || index == 1 ? joints_[static_cast<std::size_t>(index)].get() : nullptr;
}

// Lays the link out from build positions, which also resets its initial length. While the other
// slot is empty the layout returns at once, so the length is set when the second joint arrives.
// Indices other than 0 and 1 are ignored.
void VidadeLinkComponent::setJoint(int index, VidadeJoint* joint) {
  if (index != 0 && index != 1) return;
  joints_[static_cast<std::size_t>(index)] = joint;
  updateLinkTransformFromJointPositions(true);
}

// The joint must be an end of this link: for a joint that is neither end, the result is joint 0.
VidadeJoint* VidadeLinkComponent::getOtherJoint(const VidadeJoint* joint) const {
  return joints_[0].get() == joint ? joints_[1].get() : joints_[0].get();
}

int VidadeLinkComponent::getJointIndex(const VidadeJoint* joint) const {
  // Without this test, null would match an empty slot and return its index.
  if (joint == nullptr) return -1;
  if (joints_[0].get() == joint) return 0;
  if (joints_[1].get() == joint) return 1;
  return -1;
}

engine::Vec2 VidadeLinkComponent::getJointPosition(int index) const {
  const VidadeJoint* j = getJoint(index);
  return j != nullptr ? j->getBodyPosition() : engine::Vec2::zero();
}

engine::Vec2 VidadeLinkComponent::getAsVector(bool initialPositions) const {
  const VidadeJoint* j0 = joints_[0].get();
  const VidadeJoint* j1 = joints_[1].get();
  if (j0 == nullptr || j1 == nullptr) return engine::Vec2::zero();
  return initialPositions ? j1->buildPosition() - j0->buildPosition() : j1->getBodyPosition() - j0->getBodyPosition();
}

// A missing joint is logged as well, since it also yields a zero vector. The zero is still
// returned, so a caller that divides by the length must check it.
engine::Vec2 VidadeLinkComponent::getLengthVector() const {
  const engine::Vec2 v = getAsVector(false);
  if (v == engine::Vec2::zero()) engine::Log::error("[VidadeLink] Link length 0", this);
  return v;
}

// The position is that of joint 0, not the middle, because the link's local x axis runs from joint
// 0 to joint 1.
void VidadeLinkComponent::getLinkPosRotFromJoints(engine::Vec2& position, float& angle, bool initialPositions) const {
  const VidadeJoint* j0 = joints_[0].get();
  position = j0 == nullptr ? engine::Vec2::zero() : (initialPositions ? j0->buildPosition() : j0->getBodyPosition());
  angle = angleOf(getAsVector(initialPositions));
}

void VidadeLinkComponent::updateUpsideDown() {
  const VidadeJoint* j0 = joints_[0].get();
  const VidadeJoint* j1 = joints_[1].get();
  if (j0 == nullptr || j1 == nullptr) return;
  // Keeps joint 0 on the left: ends at x = 3 and x = 1 are swapped. The 0.001 margin keeps the
  // order of vertical links from flipping on rounding noise. Only the slots change here; the
  // transform follows at the next layout.
  if (j1->buildPosition().x < j0->buildPosition().x - 0.001f) std::swap(joints_[0], joints_[1]);
}

// Does nothing for a broken link or one lacking a joint. With build positions it always runs and
// sets the initial length; with body positions it leaves that length alone, so the difference of
// the two lengths shows the strain.
void VidadeLinkComponent::updateLinkTransformFromJointPositions(bool initialPositions) {
  if (isBroken_ || !joints_[0] || !joints_[1]) return;
  const VidadeJoint* j0 = joints_[0].get();
  const VidadeJoint* j1 = joints_[1].get();
  const engine::Vec2 p0 = initialPositions ? j0->buildPosition() : j0->getBodyPosition();
  const engine::Vec2 v = (initialPositions ? j1->buildPosition() : j1->getBodyPosition()) - p0;
  // A run's layout of a link whose joints did not move changes nothing.
  if (!initialPositions && laidOut_ && p0 == lastLayoutStart_ && v == lastLayoutVector_) return;
  laidOut_ = true;
  lastLayoutStart_ = p0;
  lastLayoutVector_ = v;
  currentLinkLength_ = v.magnitude();
  if (initialPositions) initialLinkLength_ = currentLinkLength_;
  engine::Transform& t = transform();
  t.setPositionAndRotation({p0.x, p0.y, 0.0f}, engine::Quat::euler({0.0f, 0.0f, angleOf(v)}));
  const engine::Vec3 s = t.localScale();
  // The x scale equals the length, so local x runs from 0 at joint 0 to 1 at joint 1. The contact
  // split in calculateFrameCollisionForces relies on this.
  t.setLocalScale({currentLinkLength_, s.y, s.z});
  updateSpringAnchorPositions();
  LengthChanged.invoke();
}

void VidadeLinkComponent::setSpringJointParameters() {
  const VidadeLinkElementConfig* config = linkElementConfig();
  if (config == nullptr) return;
  const auto& p = config->physicsParams;
  const std::size_t n = std::min<std::size_t>(2, springJoints.size());
  for (std::size_t i = 0; i < n; ++i) {
    engine::SpringJoint2D* spring = springJoints[i].get();
    const VidadeJoint* joint = joints_[i].get();
    if (spring == nullptr || joint == nullptr) continue;
    const float raw = p.jointSpringForceIncreasePerLink * (static_cast<float>(joint->attachedLinks().size()) - 1.0f);
    // Stiffness grows with each further link on the joint, within the limits. With an increase of
    // 10, a minimum of 5 and a maximum of 25, one link gives 0, raised to 5; three give 20; four
    // give 30, cut to 25. A result of 0 switches the spring off.
    const float k = raw < p.jointSpringForceMin ? p.jointSpringForceMin : (raw > p.jointSpringForceMax ? p.jointSpringForceMax : raw);
    spring->setEnabled(k != 0.0f);
    spring->setDampingRatio(p.jointSpringForceDamping);
    // A spring's frequency goes with the square root of its stiffness, so the minimum must not be
    // negative.
    spring->setFrequency(std::sqrt(k));
  }
}

void VidadeLinkComponent::updateSpringAnchorPositions() {
  const std::size_t n = std::min<std::size_t>(2, springJoints.size());
  for (std::size_t i = 0; i < n; ++i) {
    engine::SpringJoint2D* spring = springJoints[i].get();
    const VidadeJoint* joint = joints_[i].get();
    if (spring == nullptr || joint == nullptr || !spring->enabled()) continue;
    const engine::Vec2 p = joint->getBodyPosition();
    if (spring->connectedAnchor() != p) spring->setConnectedAnchor(p);
  }
}

void VidadeLinkComponent::ignoreDynamicCollisions() {
  const VidadeLinkElementConfig* config = linkElementConfig();
  if (config == nullptr || !config->dynamicBody) return;
  if (VidadeJoint* j0 = joints_[0].get()) j0->ignoreDynamicCollisions(this, true);
  if (VidadeJoint* j1 = joints_[1].get()) j1->ignoreDynamicCollisions(this, true);
}

// Half the length lost to compression: 4 shortened to 3.5 gives 0.25. Stretched and broken links
// give 0.
float VidadeLinkComponent::computeParabolaStrength() const {
  if (isBroken_) return 0.0f;
  const float d = initialLinkLength_ - currentLinkLength_;
  return d > 0.0f ? d * 0.5f : 0.0f;
}

std::int32_t VidadeLinkComponent::actualCosts() const {
  const VidadeLinkElementConfig* config = linkElementConfig();
  return config != nullptr ? config->actualBuildCosts(initialLinkLength_) : 0;
}

// Scales the solver mass for the 2D body: 6 with a scaling of 0.5 and a force scale of 2 gives
// 1.5. A zero force scale skips the division.
float VidadeLinkComponent::rigidbodyMass() const {
  const float scale = physicsConfig().externalForceScale;
  const float m = physicsSolverMass() * physicsConfig().linkRigidbodyMassScaling;
  return scale != 0.0f ? m / scale : m;
}

// Adds to the joints' impact forces and only reads an intact link's queue, so a second call on the
// same queue would count the same contacts twice.
void VidadeLinkComponent::calculateFrameCollisionForces(const VidadePhysicsSolverConfig& config) {
  auto& queue = frameExternalCollisions();
  if (isBroken_) {
    queue.clear();
    return;
  }
  VidadeJoint* j0 = joints_[0].get();
  VidadeJoint* j1 = joints_[1].get();
  if (j0 == nullptr || j1 == nullptr) return;
  const engine::Transform& t = transform();
  const float scaling = config.linkRigidbodyMassScaling != 0.0f ? config.linkRigidbodyMassScaling : 1.0f;
  for (const FrameExternalCollisionContainer& collision : queue) {
    const float cap = getMaximumImpulseFromCollision(collision);
    engine::Vec2 f0, f1;
    for (int i = 0; i < collision.contactCount; ++i) {
      const FrameContact& contact = collision.contacts[static_cast<std::size_t>(i)];
      // Position of the contact along the link. The clamp gives a contact past an end wholly to
      // that joint instead of a negative share to the other.
      const float u = std::clamp(t.inverseTransformPoint({contact.point.x, contact.point.y, 0.0f}).x, 0.0f, 1.0f);
      const engine::Vec2 impulse = getTotalCollisionImpulse(contact);
      const engine::Vec2 force = getForceFromImpulseClamped(impulse, cap) / scaling;
      // Lever rule: a force of 100 at u = 0.25 puts 75 on joint 0 and 25 on joint 1, so the sum is
      // kept.
      f0 = f0 + force * (1.0f - u);
      f1 = f1 + force * u;
      if (logCollisionForces) {
        const char* kind = collision.fromCollisionStay ? "stay: " : "enter: ";
        std::ostringstream a;
        a << "[VidadeLink] Contact " << i << " " << kind << " __ nimp: " << contact.normalImpulse
          << ", tangimp: " << contact.tangentImpulse;
        engine::Log::info(a.str(), this);
        const float g = config.gravity.magnitude();
        const engine::Vec2 kg = g > 0.0f ? force / g : force;
        std::ostringstream b;
        b << "Impulse from collision " << kind << " contact" << i << " (" << impulse.x << ", " << impulse.y
          << ") Force: (" << kg.x << ", " << kg.y << ") kg vel: (" << collision.relativeVelocity.x << ", "
          << collision.relativeVelocity.y << ")";
        engine::Log::info(b.str(), collision.otherRigidbody);
      }
    }
    const engine::Vec2 otherVelocity =
        collision.otherRigidbody != nullptr ? collision.otherRigidbody->velocity() : engine::Vec2::zero();
    // Each end is damped on its summed contacts, since the joints may move differently relative to
    // the other body. A collision without a rigid body counts as standing still.
    makeSureCollisionDoesNotAccelerateJoint(f0, *j0, otherVelocity, config);
    makeSureCollisionDoesNotAccelerateJoint(f1, *j1, otherVelocity, config);
    j0->addImpactForce(f0);
    j1->addImpactForce(f1);
  }
}

// Weakens a force that would speed the joint up in the direction it already moves relative to the
// other body; a force that slows it stays whole. With mass 1, gravity (0, -10), force (0, 12) and
// relative velocity (0, 1), the acceleration along is 2; a reduction of 0.5 scales the force by
// exp(-1), to about 4.4.
void VidadeLinkComponent::makeSureCollisionDoesNotAccelerateJoint(engine::Vec2& force, const VidadeJoint& joint,
                                                                  engine::Vec2 bodyVelocity,
                                                                  const VidadePhysicsSolverConfig& config) {
  const engine::Vec2 relative = joint.getBodyVelocity() - bodyVelocity;
  const float rm = relative.magnitude();
  // Slower than a step of gravity, the joint only jiggles under a body resting on the link: no
  // bounce to damp, and damping it there would take half a standing survivor's weight away.
  if (rm <= 0.0f || rm <= restingContactSpeed(joint.sceneObject())) return;
  const float m = joint.rigidbodyMass();
  if (m <= 0.0f) return;
  const engine::Vec2 acceleration = (force + config.gravity * m) / m;
  const float along = engine::dot(acceleration, relative / rm);
  if (along > 0.0f) force = force * std::exp(-along * config.linkCollisionBouncinessReduction);
}

// Moves each end in a straight line at its present velocity, without gravity or link forces, so it
// suits short times only. A joint without a body is taken as still.
void VidadeLinkComponent::getFutureLinkPosRotFromJoints(engine::Vec2& position, float& angle,
                                                        float moveDeltaTime) const {
  auto predicted = [&](const VidadeJoint* j) {
    if (j == nullptr) return engine::Vec2::zero();
    const engine::RigidBody2D* body = j->rigidBody();
    const engine::Vec2 v = body != nullptr ? body->velocity() : engine::Vec2::zero();
    return j->getBodyPosition() + v * moveDeltaTime;
  };
  const engine::Vec2 p0 = predicted(joints_[0].get());
  const engine::Vec2 p1 = predicted(joints_[1].get());
  position = p0;
  angle = angleOf(p1 - p0);
}

bool VidadeLinkComponent::doesOverlap(engine::Vec2 start, engine::Vec2 end) const {
  const VidadeJoint* j0 = joints_[0].get();
  const VidadeJoint* j1 = joints_[1].get();
  if (j0 == nullptr || j1 == nullptr) return false;
  const engine::Vec2 from = j0->buildPosition(), to = j1->buildPosition();
  // Segments whose boxes, grown by the nearness distance, do not meet cannot overlap.
  const float m = kMinOverlappingLinkJointDistance;
  if (std::max(from.x, to.x) + m < std::min(start.x, end.x) || std::max(start.x, end.x) + m < std::min(from.x, to.x) ||
      std::max(from.y, to.y) + m < std::min(start.y, end.y) || std::max(start.y, end.y) + m < std::min(from.y, to.y))
    return false;
  // Both orders are needed because the static test checks only the ends of its first segment
  // against the second. For a link from 0 to 10 and a new one from 4 to 6, the ends 0 and 10 miss
  // the short segment, but 4 and 6 lie on the long one.
  return doesOverlap(from, to, start, end) || doesOverlap(start, end, from, to);
}

bool VidadeLinkComponent::doesOverlap(engine::Vec2 linkPosFrom, engine::Vec2 linkPosTo, engine::Vec2 posFrom,
                                      engine::Vec2 posTo) {
  auto same = [](engine::Vec2 a, engine::Vec2 b) { return (a - b).sqrMagnitude() < 1e-10f; };
  const bool a = same(posFrom, linkPosFrom) || same(posTo, linkPosFrom);
  const bool b = same(posFrom, linkPosTo) || same(posTo, linkPosTo);
  // Both ends shared means the same link again, in either direction.
  if (a && b) return true;
  float angle = 0.0f;
  const engine::Vec2 u = linkPosTo - linkPosFrom, v = posTo - posFrom;
  if (u.sqrMagnitude() > 0.0f && v.sqrMagnitude() > 0.0f) {
    const float c = std::clamp(engine::dot(u, v) / (u.magnitude() * v.magnitude()), -1.0f, 1.0f);
    angle = std::acos(c) * kRadToDeg;
  }
  // Direction does not matter, so 175 degrees counts as 5. Links at 10 degrees or more may cross
  // freely.
  angle = std::min(angle, 180.0f - angle);
  if (angle >= kMinOverlappingLinkAngle) return false;
  // A shared end is left out, as it would always be near. Links from 0 to 5 and 5 to 10 in one
  // line thus do not overlap, though they touch at 5.
  if (!a && isPositionNearLink(linkPosFrom, posFrom, posTo)) return true;
  if (b) return false;
  return isPositionNearLink(linkPosTo, posFrom, posTo);
}

bool VidadeLinkComponent::isPositionNearLink(engine::Vec2 pos, engine::Vec2 posFrom, engine::Vec2 posTo) {
  const engine::Vec2 d = posTo - posFrom;
  const float dd = d.sqrMagnitude();
  if (dd <= 0.0f) return false;  // a zero-length segment is near nothing
  const engine::Vec2 n{d.y, -d.x};
  const engine::Vec2 w = pos - posFrom;
  const float s = engine::dot(w, d) / dd;
  const float r = engine::dot(w, n) / dd;
  // s is the fraction along the segment and r the sideways offset in segment lengths. For (0, 0)
  // to (4, 0) and the point (1, 0.3), s = 4/16 = 0.25 and |r| * 4 = 0.3, below 0.35, so it is
  // near. Points beyond either end never are.
  return s >= 0.0f && s <= 1.0f && std::fabs(r) * std::sqrt(dd) < kMinOverlappingLinkJointDistance;
}

const std::type_info& VidadeLinkComponent::InputDelegatorType() const { return typeid(PlayerInput::Remap::LinkInputDelegator_Remap); }

}  // namespace Vt::VavaveReriRIZ
