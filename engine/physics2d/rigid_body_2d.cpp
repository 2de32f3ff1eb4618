/*
 * Ties a component to a Box2D body that lives from createBody to destroyBody, and keeps the
 * settings and motion in fields while there is none. Setters such as setDrag store the value and
 * forward it to a live body, while getters such as velocity prefer the body over the field. Around
 * a step, pushTransformIfChanged carries outside edits of the transform into Box2D, beforeStep
 * turns move requests and frozen axes into velocities, and afterStep copies the resulting pose
 * back. The synced pose and stamp tell outside edits from the body's own writes.
 */
#include "engine/physics2d/rigid_body_2d.h"

#include <box2d/box2d.h>

#include <cmath>

#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics2d/physics_world.h"

namespace engine {

namespace {
constexpr float kDegToRad = 0.017453292519943295f;
bool isFinite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
constexpr float kRadToDeg = 57.29577951308232f;
b2BodyType toB2(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
    default: return b2_dynamicBody;
  }
}
}  // namespace

// Velocities come through the getters, so copying a live body takes its current motion rather than
// the stored fields. The b2Body, world, list slot, sync state and pending moves keep their
// defaults: the copy belongs to no world until it is added to one.
RigidBody2D::RigidBody2D(const RigidBody2D& o)
    : Component(o),
      sharedMaterial(o.sharedMaterial),
      bodyType_(o.bodyType_),
      simulated_(o.simulated_),
      mass_(o.mass_),
      useAutoMass_(o.useAutoMass_),
      inertia_(o.inertia_),
      gravityScale_(o.gravityScale_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      constraints_(o.constraints_),
      velocity_(o.velocity()),
      angularVelocity_(o.angularVelocity()) {}

RigidBody2D::~RigidBody2D() {
  if (world_) world_->removeBody(*this);
}

void RigidBody2D::reflect(TypeBuilder<RigidBody2D>& t) {
  t.property("bodyType", &RigidBody2D::bodyType, &RigidBody2D::setBodyType);
  t.property("simulated", &RigidBody2D::simulated, &RigidBody2D::setSimulated);
  t.property("velocity", &RigidBody2D::velocity, &RigidBody2D::setVelocity);
  t.property("angularVelocity", &RigidBody2D::angularVelocity, &RigidBody2D::setAngularVelocity);
  t.property("position", &RigidBody2D::position, &RigidBody2D::setPosition);
  t.property("rotation", &RigidBody2D::rotation, &RigidBody2D::setRotation);
  t.property("mass", &RigidBody2D::mass, &RigidBody2D::setMass);
  // setMass clears useAutoMass_, so when properties are applied in this order a stored true
  // survives only because it comes after mass.
  t.property("useAutoMass", &RigidBody2D::useAutoMass, &RigidBody2D::setUseAutoMass);
  t.property("gravityScale", &RigidBody2D::gravityScale, &RigidBody2D::setGravityScale);
  t.property("drag", &RigidBody2D::drag, &RigidBody2D::setDrag);
  t.property("angularDrag", &RigidBody2D::angularDrag, &RigidBody2D::setAngularDrag);
  t.property("freezeRotation", &RigidBody2D::freezeRotation, &RigidBody2D::setFreezeRotation);
  t.property("constraints", &RigidBody2D::constraints, &RigidBody2D::setConstraints);
  t.field("sharedMaterial", &RigidBody2D::sharedMaterial);
}

void RigidBody2D::onEnable() { PhysicsWorld2D::of(sceneObject()).addBody(*this); }
void RigidBody2D::onDisable() {
  if (world_) world_->removeBody(*this);
}

// The flag is shared by all kinds of value: after a refused force, a refused velocity is still
// refused but logs nothing.
bool RigidBody2D::acceptFinite(bool finite, const char* what) {
  if (finite) return true;
  if (!refusedNonFinite_) {
    refusedNonFinite_ = true;
    Log::error(std::string("RigidBody2D: a non-finite ") + what + " on " + sceneObject().name() + " was refused.", this);
  }
  return false;
}

void RigidBody2D::createBody(PhysicsWorld2D& world) {
  world_ = &world;
  Transform& t = transform();
  Vec3 p = t.position();
  float angle = t.eulerAngles().z * kDegToRad;
  // A bad placement starts the body at the origin with angle zero; the transform is not written
  // here.
  if (!acceptFinite(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(angle), "placement")) {
    p = Vec3();
    angle = 0.0f;
  }
  // Here the stored fields are replaced too, so the bad value does not come back through the
  // getters.
  if (!acceptFinite(isFinite(velocity_) && std::isfinite(angularVelocity_ * kDegToRad), "velocity")) {
    velocity_ = Vec2();
    angularVelocity_ = 0.0f;
  }
  b2BodyDef def;
  def.type = toB2(bodyType_);
  def.position.Set(p.x, p.y);
  def.angle = angle;
  def.linearVelocity.Set(velocity_.x, velocity_.y);
  def.angularVelocity = angularVelocity_ * kDegToRad;
  // Box2D asserts that a new body's damping is finite and not negative, so other values count as
  // zero; drag_ itself is left alone.
  def.linearDamping = std::isfinite(drag_) && drag_ >= 0.0f ? drag_ : 0.0f;
  def.angularDamping = std::isfinite(angularDrag_) && angularDrag_ >= 0.0f ? angularDrag_ : 0.0f;
  def.gravityScale = gravityScale_;
  def.fixedRotation = freezeRotation();
  def.enabled = simulated_;
  def.awake = awake_;
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  body_ = world.b2().CreateBody(&def);
  // The body was just built from this placement, so recording its stamp keeps the next push from
  // setting the same pose again.
  rememberTransform();
  applyMass();
}

void RigidBody2D::destroyBody() {
  if (!body_) return;
  // Both getters still read the live body here. Saving motion and sleep state before it goes lets
  // a later createBody resume from them.
  velocity_ = velocity();
  angularVelocity_ = angularVelocity();
  awake_ = body_->IsAwake();
  b2Body* b = body_;
  if (world_) {
    world_->bodyDestroying(b);
    // Cleared first because DestroyBody ends the body's contacts and may call listeners, which
    // must not reach a dying body through this component.
    body_ = nullptr;
    world_->b2().DestroyBody(b);
  }
  body_ = nullptr;
}

// Starts from the fixtures' own mass data each time, so repeated calls do not compound earlier
// overrides. It must run again after any Box2D call that recomputes mass.
void RigidBody2D::applyMass() {
  if (!body_ || bodyType_ != RigidbodyType2D::Dynamic) return;
  body_->ResetMassData();
  if (useAutoMass_ && inertia_ <= 0.0f) return;
  b2MassData md;
  body_->GetMassData(&md);
  if (!useAutoMass_) {
    // Box2D turns a mass of zero or less into 1, so a tiny positive mass stands in for it.
    float m = mass_ > 0.0f ? mass_ : 1e-4f;
    // An explicit mass keeps the shape's distribution: inertia scales with it.
    float ratio = md.mass > 0.0f ? m / md.mass : 0.0f;
    // If the shapes give mass 4 and inertia 2, a set mass of 10 makes the ratio 2.5 and the
    // inertia 5. Without shape mass there is nothing to scale.
    md.I = md.mass > 0.0f ? md.I * ratio : md.I;
    md.mass = m;
  }
  // Box2D takes the inertia about the body origin.
  if (inertia_ > 0.0f) md.I = inertia_ + md.mass * b2Dot(md.center, md.center);
  body_->SetMassData(&md);
}

void RigidBody2D::rememberTransform() {
  const Transform& t = transform();
  syncedPosition_ = t.position();
  syncedRotation_ = t.rotation();
  syncedStamp_ = t.placementStamp();
}

void RigidBody2D::pushTransformIfChanged() {
  if (!body_) return;
  Transform& t = transform();
  // The stamp alone tells an untouched placement; a touched one may still hold the same values.
  if (t.placementStamp() == syncedStamp_) return;
  Vec3 p = t.position();
  Quat q = t.rotation();
  // Exact comparison lets the smallest edit through, and a NaN, which equals nothing, goes on to
  // the finite check below.
  if (p.x == syncedPosition_.x && p.y == syncedPosition_.y && p.z == syncedPosition_.z &&
      q.exactlyEquals(syncedRotation_)) {
    syncedStamp_ = t.placementStamp();
    return;
  }
  const float angle = t.eulerAngles().z * kDegToRad;
  if (!acceptFinite(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(angle), "placement")) {
    // The body stays where it was, and so does the transform.
    pullTransform();
    return;
  }
  body_->SetTransform(b2Vec2(p.x, p.y), angle);
  rememberTransform();
}

// dt must not be zero, as both move velocities divide by it.
void RigidBody2D::beforeStep(float dt) {
  if (!body_) return;
  if (hasMoveTarget_ || hasMoveRotation_) {
    // Reach the target in one step by velocity, so contacts see the motion.
    if (hasMoveTarget_) {
      b2Vec2 cur = body_->GetPosition();
      // From x = 2 to a target of 5 with dt 0.02, the velocity is 3 / 0.02 = 150.
      body_->SetLinearVelocity(b2Vec2((moveTarget_.x - cur.x) / dt, (moveTarget_.y - cur.y) / dt));
    }
    // The difference is not wrapped: a body at 350 degrees sent to 10 turns back by 340 instead of
    // forward by 20.
    if (hasMoveRotation_) body_->SetAngularVelocity((moveRotation_ * kDegToRad - body_->GetAngle()) / dt);
    hasMoveTarget_ = hasMoveRotation_ = false;
    moveDriven_ = true;
  }
  // Runs after the move requests, so a frozen axis wins over a move target.
  if (constraints_ & (kFreezePositionX | kFreezePositionY)) {
    b2Vec2 v = body_->GetLinearVelocity();
    if (constraints_ & kFreezePositionX) v.x = 0.0f;
    if (constraints_ & kFreezePositionY) v.y = 0.0f;
    body_->SetLinearVelocity(v);
  }
}

void RigidBody2D::afterStep() {
  if (!body_) return;
  if (moveDriven_) {
    // A kinematic body keeps its velocity, so without this it would glide on past the target in
    // the next step. A dynamic body keeps the speed it was given.
    if (bodyType_ == RigidbodyType2D::Kinematic) {
      body_->SetLinearVelocity(b2Vec2(0, 0));
      body_->SetAngularVelocity(0);
    }
    moveDriven_ = false;
  }
  if (bodyType_ == RigidbodyType2D::Static || !body_->IsAwake() || !body_->IsEnabled()) return;
  pullTransform();
}

// Needs a live body. The new stamp must be recorded after the write, or the next push would take
// this pose for an outside edit and send it back to Box2D.
void RigidBody2D::pullTransform() {
  Transform& t = transform();
  const b2Vec2 p = body_->GetPosition();
  t.setPlanarPose(p.x, p.y, body_->GetAngle() * kRadToDeg);
  rememberTransform();
}

// Box2D's SetType recomputes mass from the fixtures, dropping an explicit mass or inertia, so
// applyMass puts them back. It tests bodyType_, which is therefore set first.
void RigidBody2D::setBodyType(RigidbodyType2D t) {
  bodyType_ = t;
  if (body_) {
    body_->SetType(toB2(t));
    applyMass();
  }
}
void RigidBody2D::setSimulated(bool s) {
  simulated_ = s;
  if (body_) body_->SetEnabled(s);
}
Vec2 RigidBody2D::velocity() const {
  if (!body_) return velocity_;
  b2Vec2 v = body_->GetLinearVelocity();
  return {v.x, v.y};
}
void RigidBody2D::setVelocity(Vec2 v) {
  if (!acceptFinite(isFinite(v), "velocity")) return;
  velocity_ = v;
  if (body_) body_->SetLinearVelocity(b2Vec2(v.x, v.y));
}
float RigidBody2D::angularVelocity() const {
  return body_ ? body_->GetAngularVelocity() * kRadToDeg : angularVelocity_;
}
void RigidBody2D::setAngularVelocity(float d) {
  if (!acceptFinite(std::isfinite(d * kDegToRad), "angular velocity")) return;
  angularVelocity_ = d;
  if (body_) body_->SetAngularVelocity(d * kDegToRad);
}
Vec2 RigidBody2D::position() const {
  if (!body_) {
    Vec3 p = transform().position();
    return {p.x, p.y};
  }
  b2Vec2 p = body_->GetPosition();
  return {p.x, p.y};
}
// With a body, the transform is not written here, but position() reads the body and gives the new
// place at once. Without one, the transform keeps its z.
void RigidBody2D::setPosition(Vec2 p) {
  if (!acceptFinite(isFinite(p), "position")) return;
  if (body_) body_->SetTransform(b2Vec2(p.x, p.y), body_->GetAngle());
  else transform().setPosition(Vec3(p.x, p.y, transform().position().z));
}
float RigidBody2D::rotation() const {
  return body_ ? body_->GetAngle() * kRadToDeg : transform().eulerAngles().z;
}
void RigidBody2D::setRotation(float deg) {
  if (!acceptFinite(std::isfinite(deg * kDegToRad), "rotation")) return;
  if (body_) {
    body_->SetTransform(body_->GetPosition(), deg * kDegToRad);
  } else {
    Vec3 e = transform().eulerAngles();
    transform().setEulerAngles(Vec3(e.x, e.y, deg));
  }
}
// Only records the request; beforeStep uses it up. A second call before that replaces the first.
void RigidBody2D::movePosition(Vec2 p) {
  if (!acceptFinite(isFinite(p), "position")) return;
  hasMoveTarget_ = true;
  moveTarget_ = p;
}
void RigidBody2D::moveRotation(float deg) {
  if (!acceptFinite(std::isfinite(deg * kDegToRad), "rotation")) return;
  hasMoveRotation_ = true;
  moveRotation_ = deg;
}
float RigidBody2D::mass() const {
  if (body_ && bodyType_ == RigidbodyType2D::Dynamic) return body_->GetMass();
  return mass_;
}
// Walks the joint graph breadth first, with the array serving as both queue and visited list: next
// reads while count appends. A wheel of 1, a chassis of 10 and a second wheel of 1 give 12.
float RigidBody2D::connectedMass() const {
  if (!body_ || bodyType_ != RigidbodyType2D::Dynamic) return 0.0f;
  constexpr int kMaxBodies = 32;
  const b2Body* seen[kMaxBodies];
  int count = 0;
  seen[count++] = body_;
  float total = 0.0f;
  for (int next = 0; next < count; ++next) {
    const b2Body* b = seen[next];
    total += b->GetMass();
    for (const b2JointEdge* e = b->GetJointList(); e != nullptr; e = e->next) {
      const b2Body* other = e->other;
      // Static and kinematic neighbours are not entered, so two machines jointed to the same
      // ground are not added together.
      if (other->GetType() != b2_dynamicBody || count == kMaxBodies) continue;
      bool known = false;
      // A joint is listed on both of its bodies, so without this check the walk would go back and
      // count a body again.
      for (int i = 0; i < count && !known; ++i) known = seen[i] == other;
      if (!known) seen[count++] = other;
    }
  }
  return total;
}

void RigidBody2D::setMass(float m) {
  mass_ = m;
  useAutoMass_ = false;
  applyMass();
}
void RigidBody2D::setUseAutoMass(bool b) {
  useAutoMass_ = b;
  applyMass();
}
// GetInertia is about the body origin, so the centre's share comes off, undoing the shift in
// applyMass: 5 - 2 * 1 = 3.
float RigidBody2D::inertia() const {
  if (!body_) return 0.0f;
  const b2Vec2 c = body_->GetLocalCenter();
  return body_->GetInertia() - body_->GetMass() * b2Dot(c, c);
}
void RigidBody2D::setInertia(float inertia) {
  // Written as a negated test so that NaN is refused as well.
  if (!(inertia > 0.0f) || !std::isfinite(inertia)) {
    Log::error("RigidBody2D::setInertia: the inertia must be positive and finite; ignored.", this);
    return;
  }
  inertia_ = inertia;
  applyMass();
}
void RigidBody2D::resetInertia() {
  inertia_ = 0.0f;
  applyMass();
}
void RigidBody2D::setGravityScale(float g) {
  gravityScale_ = g;
  if (body_) body_->SetGravityScale(g);
}
void RigidBody2D::setDrag(float d) {
  drag_ = d;
  if (body_) body_->SetLinearDamping(d);
}
void RigidBody2D::setAngularDrag(float d) {
  angularDrag_ = d;
  if (body_) body_->SetAngularDamping(d);
}
void RigidBody2D::setFreezeRotation(bool f) { setConstraints(f ? (constraints_ | kFreezeRotation) : (constraints_ & ~kFreezeRotation)); }
void RigidBody2D::setConstraints(int c) {
  constraints_ = c;
  if (body_) {
    // SetFixedRotation also recomputes mass from the fixtures, hence applyMass afterwards. The
    // position bits need no call, as beforeStep reads them each step.
    body_->SetFixedRotation((c & kFreezeRotation) != 0);
    applyMass();
  }
}

// Without a body the push is dropped, not queued. An impulse changes velocity at once, a force
// acts over the next step, and both wake the body.
void RigidBody2D::addForce(Vec2 f, ForceMode2D mode) {
  if (!body_ || !acceptFinite(isFinite(f), "force")) return;
  if (mode == ForceMode2D::Impulse) body_->ApplyLinearImpulseToCenter(b2Vec2(f.x, f.y), true);
  else body_->ApplyForceToCenter(b2Vec2(f.x, f.y), true);
}
void RigidBody2D::addForceAtPosition(Vec2 f, Vec2 p, ForceMode2D mode) {
  if (!body_ || !acceptFinite(isFinite(f) && isFinite(p), "force")) return;
  if (mode == ForceMode2D::Impulse) body_->ApplyLinearImpulse(b2Vec2(f.x, f.y), b2Vec2(p.x, p.y), true);
  else body_->ApplyForce(b2Vec2(f.x, f.y), b2Vec2(p.x, p.y), true);
}
void RigidBody2D::addTorque(float torque, ForceMode2D mode) {
  if (!body_ || !acceptFinite(std::isfinite(torque), "torque")) return;
  if (mode == ForceMode2D::Impulse) body_->ApplyAngularImpulse(torque, true);
  else body_->ApplyTorque(torque, true);
}
Vec2 RigidBody2D::pointVelocity(Vec2 p) const {
  // Without a body the spin is left out, so the answer is the same for every point.
  if (!body_) return velocity_;
  b2Vec2 v = body_->GetLinearVelocityFromWorldPoint(b2Vec2(p.x, p.y));
  return {v.x, v.y};
}
Vec2 RigidBody2D::worldCenterOfMass() const {
  if (!body_) return position();
  b2Vec2 c = body_->GetWorldCenter();
  return {c.x, c.y};
}
bool RigidBody2D::isSleeping() const { return body_ ? !body_->IsAwake() : !awake_; }
void RigidBody2D::wakeUp() {
  awake_ = true;
  if (body_) body_->SetAwake(true);
}
// Box2D zeroes the velocity and pending forces of a body put to sleep, so it wakes at rest.
void RigidBody2D::sleep() {
  awake_ = false;
  if (body_) body_->SetAwake(false);
}

}  // namespace engine
