#include "engine/physics2d/physics_world.h"

#include <box2d/box2d.h>
#include <box2d/b2_distance.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/scope_guard.h"
#include "engine/base/static_reset.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/loop/engine.h"
#include "engine/loop/time.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/joint_2d.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "engine/scene/scene_record.h"

namespace engine {

namespace {

constexpr float kRadToDeg = 57.29577951308232f;

Collider2D* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

std::unique_ptr<PhysicsWorld2D>& defaultSlot() {
  static std::unique_ptr<PhysicsWorld2D> w;
  return w;
}
physics2d::Settings& settingsSlot() {
  static physics2d::Settings s;
  return s;
}
const StaticResetEntry kReset{"engine.physics2d", [] {
                                defaultSlot().reset();
                                settingsSlot() = {};
                              }};

// Identifies a collider pair regardless of which side Box2D put first.
std::uint64_t pairKey(const Collider2D& a, const Collider2D& b) {
  const auto x = static_cast<std::uint32_t>(a.instanceId()), y = static_cast<std::uint32_t>(b.instanceId());
  const std::uint32_t lo = x < y ? x : y, hi = x < y ? y : x;
  return (static_cast<std::uint64_t>(lo) << 32) | hi;
}

// The body a collider's fixtures are built on; the hierarchy walk only for ground-built ones.
RigidBody2D* bodyOf(const Collider2D& c) {
  if (!c.fixtures().empty()) {
    b2Body* b = c.fixtures().front()->GetBody();
    if (auto* rb = reinterpret_cast<RigidBody2D*>(b->GetUserData().pointer)) return rb;
  }
  return c.attachedRigidbody();
}

std::uint64_t contactKey(const b2Contact* c) { return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(c)); }

}  // namespace

std::int32_t& PhysicsWorld2D::BodySlot::slot(RigidBody2D& b) { return b.worldSlot_; }
std::int32_t& PhysicsWorld2D::ColliderSlot::slot(Collider2D& c) { return c.worldSlot_; }
std::int32_t& PhysicsWorld2D::FixturelessSlot::slot(Collider2D& c) { return c.fixturelessSlot_; }
std::int32_t& PhysicsWorld2D::JointSlot::slot(Joint2D& j) { return j.worldSlot_; }

// Records solver data during Step; nothing is dispatched from inside Box2D.
class PhysicsWorld2D::Listener : public b2ContactListener {
 public:
  explicit Listener(PhysicsWorld2D& w) : w_(w) {}
  void PreSolve(b2Contact* contact, const b2Manifold*) override {
    ContactRecord& r = w_.recordOf(contact);
    if (r.preSolved) return;
    r.preSolved = true;
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    b2Body* a = contact->GetFixtureA()->GetBody();
    b2Body* b = contact->GetFixtureB()->GetBody();
    for (int i = 0; i < contact->GetManifold()->pointCount && i < 2; ++i) {
      b2Vec2 v = b->GetLinearVelocityFromWorldPoint(wm.points[i]) - a->GetLinearVelocityFromWorldPoint(wm.points[i]);
      r.relVel[i] = {v.x, v.y};
    }
  }
  void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override {
    ContactRecord& r = w_.recordOf(contact);
    for (int i = 0; i < impulse->count && i < 2; ++i) {
      r.normalImpulse[i] = impulse->normalImpulses[i];
      r.tangentImpulse[i] = impulse->tangentImpulses[i];
    }
    r.solved = true;
  }

 private:
  PhysicsWorld2D& w_;
};

class PhysicsWorld2D::Filter : public b2ContactFilter {
 public:
  explicit Filter(PhysicsWorld2D& w) : w_(w) {}
  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
    Collider2D* a = colliderOf(fa);
    Collider2D* b = colliderOf(fb);
    if (a && b) {
      if (a == b) return false;
      if (w_.getIgnoreLayerCollision(a->sceneObject().layer(), b->sceneObject().layer())) return false;
      if (!a->ignored_.empty() && a->isIgnoringCollision(*b)) return false;
    }
    return b2ContactFilter::ShouldCollide(fa, fb);
  }

 private:
  PhysicsWorld2D& w_;
};

// Collects the colliders of the fixtures Box2D's tree finds in a box.
class PhysicsWorld2D::TreeQuery : public b2QueryCallback {
 public:
  explicit TreeQuery(PhysicsWorld2D& w) : w_(w) {}
  bool ReportFixture(b2Fixture* fixture) override {
    Collider2D* c = colliderOf(fixture);
    if (c && c->queryMark_ != w_.queryMark_) {
      c->queryMark_ = w_.queryMark_;
      w_.candidates_.push_back(c);
    }
    return true;
  }

 private:
  PhysicsWorld2D& w_;
};

bool ContactFilter2D::isFilteringDepth(float depth) const {
  if (!useDepth) return false;
  bool inside = depth >= minDepth && depth <= maxDepth;
  return useOutsideDepth ? inside : !inside;
}

bool ContactFilter2D::isFilteringNormalAngle(Vec2 n) const {
  if (!useNormalAngle) return false;
  float a = std::atan2(n.y, n.x) * kRadToDeg;
  if (a < 0.0f) a += 360.0f;
  bool inside = a >= minNormalAngle && a <= maxNormalAngle;
  return useOutsideNormalAngle ? inside : !inside;
}

// --- world ---

PhysicsWorld2D::PhysicsWorld2D()
    : world_(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))),
      listener_(std::make_unique<Listener>(*this)),
      filter_(std::make_unique<Filter>(*this)) {
  world_->SetContactListener(listener_.get());
  world_->SetContactFilter(filter_.get());
  // Typical most points of one pair and receivers of one object; more grow once.
  collision_.contacts.reserve(16);
  receivers_.reserve(8);
  // Overlap queries of a crowd (melee sensors, area checks) list a few dozen colliders.
  overlapScratch_.reserve(64);
  world_->SetAllowSleeping(true);
  world_->SetWarmStarting(true);
  world_->SetContinuousPhysics(true);
  b2BodyDef def;
  def.type = b2_staticBody;
  ground_ = world_->CreateBody(&def);
}

PhysicsWorld2D::~PhysicsWorld2D() {
  // Components may outlive the world (scene record torn down first): detach them.
  for (Joint2D* j : joints_) {
    j->jointGone();
    j->world_ = nullptr;
  }
  for (Collider2D* c : colliders_) {
    c->fixturesGone();
    c->world_ = nullptr;
  }
  for (RigidBody2D* b : bodies_) {
    if (b->body_) {
      b->velocity_ = b->velocity();
      b->angularVelocity_ = b->angularVelocity();
    }
    b->body_ = nullptr;
    b->world_ = nullptr;
  }
  world_->SetContactListener(nullptr);
  world_->SetContactFilter(nullptr);
}

PhysicsWorld2D& PhysicsWorld2D::defaultWorld() {
  auto& w = defaultSlot();
  if (!w) w = std::make_unique<PhysicsWorld2D>();
  return *w;
}

PhysicsWorld2D& PhysicsWorld2D::ofScene(Scene scene) {
  if (auto* own = dynamic_cast<PhysicsWorld2D*>(scene.physics())) return *own;
  return defaultWorld();
}

PhysicsWorld2D& PhysicsWorld2D::of(const SceneObject& object) { return ofScene(object.scene()); }

Vec2 PhysicsWorld2D::gravity() const {
  b2Vec2 g = world_->GetGravity();
  return {g.x, g.y};
}
void PhysicsWorld2D::setGravity(Vec2 g) { world_->SetGravity(b2Vec2(g.x, g.y)); }

void PhysicsWorld2D::ignoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) {
    Log::error("ignoreLayerCollision: layer numbers must be between 0 and 31.");
    return;
  }
  auto set = [&](int x, int y) {
    if (ignore) layerIgnore_[x] |= (1u << y);
    else layerIgnore_[x] &= ~(1u << y);
  };
  set(a, b);
  set(b, a);
  for (Collider2D* c : colliders_)
    for (b2Fixture* f : c->fixtures_) f->Refilter();
}
bool PhysicsWorld2D::getIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
  return (layerIgnore_[a] >> b) & 1u;
}
void PhysicsWorld2D::ignoreCollision(Collider2D& a, Collider2D& b, bool ignore) { a.setIgnoreCollision(b, ignore); }
bool PhysicsWorld2D::getIgnoreCollision(const Collider2D& a, const Collider2D& b) const {
  return a.isIgnoringCollision(b);
}

// --- registration ---

void PhysicsWorld2D::addBody(RigidBody2D& body) {
  if (body.world_ == this && body.body_) return;
  if (body.world_ && body.world_ != this) body.world_->removeBody(body);
  bodies_.add(body);
  body.createBody(*this);
  // Colliders below (built on the ground or a parent body so far) and joints on it move over.
  // Walked in place, not listed: bodies come and go with every change of a humanoid's setup,
  // and a sync changes no component list.
  body.sceneObject().visitPreOrder(false, [&](const SceneObject& o) {
    for (const auto& comp : o.components())
      if (auto* c = dynamic_cast<Collider2D*>(comp.get()); c && !comp->isDestroying() && c->world_ == this) {
        c->forgetPlacement();
        c->sync(*this);
      }
    return true;
  });
  for (const auto& comp : body.sceneObject().components())
    if (auto* j = dynamic_cast<Joint2D*>(comp.get()); j && !comp->isDestroying() && j->world_ == this)
      j->sync(*this);
}

void PhysicsWorld2D::removeBody(RigidBody2D& body) {
  body.destroyBody();
  body.world_ = nullptr;
  // A body that comes back starts awake like a new one; only a move between worlds keeps
  // its sleep, so a body switched off asleep in one run is not asleep in the next.
  body.awake_ = true;
  bodies_.remove(body);
}

void PhysicsWorld2D::bodyDestroying(b2Body* b) {
  // Only the body's own joints and fixtures: a scan of the whole world per body made tearing
  // down a large level quadratic.
  for (b2JointEdge* e = b->GetJointList(); e != nullptr;) {
    b2Joint* bj = e->joint;
    e = e->next;
    auto* j = reinterpret_cast<Joint2D*>(bj->GetUserData().pointer);
    if (j == nullptr || j->joint_ != bj) continue;
    world_->DestroyJoint(bj);
    j->jointGone();
  }
  for (b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext())
    if (Collider2D* c = colliderOf(f); c != nullptr && c->builtBody_ == b) c->fixturesGone();
  // A collider built on the body with a degenerate shape holds no fixture there.
  for (Collider2D* c : fixtureless_)
    if (c->builtBody_ == b) c->fixturesGone();
}

void PhysicsWorld2D::noteFixtureless(Collider2D& c, bool fixtureless) {
  if (fixtureless)
    fixtureless_.add(c);
  else
    fixtureless_.remove(c);
}

void PhysicsWorld2D::addCollider(Collider2D& c) {
  if (c.world_ && c.world_ != this) c.world_->removeCollider(c);
  colliders_.add(c);
  c.sync(*this);
}

void PhysicsWorld2D::removeCollider(Collider2D& c) {
  c.destroyFixtures();
  RigidBody2D* rb = c.attachedRigidbody();
  if (rb && rb->world_ == this) rb->applyMass();
  c.world_ = nullptr;
  colliders_.remove(c);
  fixtureless_.remove(c);
  endPairsOf(c);
}

void PhysicsWorld2D::endPairsOf(const Collider2D& c) {
  // Both sides hear the end now; touching again later begins anew.
  const bool wasDispatching = dispatching_;
  dispatching_ = true;  // no stepping from inside these callbacks
  auto end = [&](std::vector<Pair>& list) {
    // By index: callbacks may flag entries but never resize the lists.
    for (std::size_t i = 0; i < list.size(); ++i) {
      Pair& p = list[i];
      if (p.removed || (p.a != &c && p.b != &c)) continue;
      const bool told = p.announced;
      p.announced = false;
      if (told) {
        deliver(p, {}, ContactPhase::End, true);
        deliver(p, {}, ContactPhase::End, false);
      }
      p.removed = true;
    }
  };
  end(pairs_);
  if (wasDispatching) end(current_);
  dispatching_ = wasDispatching;
}

void PhysicsWorld2D::addJoint(Joint2D& j) {
  if (j.world_ && j.world_ != this) j.world_->removeJoint(j);
  joints_.add(j);
  j.sync(*this);
}

void PhysicsWorld2D::removeJoint(Joint2D& j) {
  j.destroyJoint();
  j.world_ = nullptr;
  joints_.remove(j);
}

// --- stepping ---

void PhysicsWorld2D::syncTransforms() {
  const std::uint64_t stamp = Transform::latestPlacementStamp();
  for (RigidBody2D* b : bodies_) b->pushTransformIfChanged();
  for (Collider2D* c : colliders_) c->sync(*this);
  for (Joint2D* j : joints_) j->sync(*this);
  syncedStamp_ = stamp;
  queryDirty_ = false;
}

void PhysicsWorld2D::syncForQueries() {
  // Queries read bodies and fixtures only; joints and layer filters matter to the step, whose
  // own sync sees to them. Nothing moved and no shape changed: the fixtures stand as they are.
  const std::uint64_t stamp = Transform::latestPlacementStamp();
  if (stamp == syncedStamp_ && !queryDirty_) return;
  for (RigidBody2D* b : bodies_) b->pushTransformIfChanged();
  for (Collider2D* c : colliders_) c->sync(*this);
  syncedStamp_ = stamp;
  queryDirty_ = false;
}

void PhysicsWorld2D::simulate(float dt) {
  if (world_->IsLocked() || dispatching_) {
    Log::error("PhysicsWorld2D::simulate called from inside a physics callback; ignored.");
    return;
  }
  syncTransforms();
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;
  stepOnce(dt);
}

namespace {
// The least room the step's contact lists start with: a small level's run never grows them.
constexpr std::size_t kLeastContacts = 256;
// Grows to twice the need: a run whose contacts keep rising (a bridge giving way, a pile
// settling) reallocates a few times per level rather than at each new high.
std::size_t contactRoom(std::size_t contacts) { return std::max(kLeastContacts, 2 * contacts); }
template <class V>
void reserveFor(V& v, std::size_t need, std::size_t room) {
  if (v.capacity() < need) v.reserve(room);
}
}  // namespace

void PhysicsWorld2D::stepOnce(float dt) {
  for (RigidBody2D* b : bodies_) b->beforeStep(dt);
  records_.clear();
  recordIndex_.clear();
  // Box2D's contact count bounds the touching contacts and pairs of this step.
  const auto contacts = static_cast<std::size_t>(std::max(0, world_->GetContactCount()));
  const std::size_t room = contactRoom(contacts);
  reserveFor(records_, contacts, room);
  reserveFor(current_, contacts, room);
  reserveFor(touching_, contacts, room);
  reserveFor(points_, 2 * contacts, 2 * room);
  const std::size_t keys = std::max(contacts, kLeastContacts);
  recordIndex_.reserve(keys);
  currentIndex_.reserve(keys);
  pairIndex_.reserve(keys);
  world_->Step(dt, kVelocityIterations, kPositionIterations);
  ++stepCount_;
  lastInvDt_ = 1.0f / dt;
  writeBack();
  collectPairs();
  dispatchContacts();
  checkBreaks();
}

void PhysicsWorld2D::writeBack() {
  for (RigidBody2D* b : bodies_) b->afterStep();
}

PhysicsWorld2D::ContactRecord& PhysicsWorld2D::recordOf(const b2Contact* contact) {
  const auto next = static_cast<std::int32_t>(records_.size());
  const std::int32_t i = recordIndex_.insert(contactKey(contact), next);
  if (i == next) records_.emplace_back();
  return records_[static_cast<std::size_t>(i)];
}

void PhysicsWorld2D::collectPairs() {
  current_.clear();
  currentIndex_.clear();
  touching_.clear();
  points_.clear();
  // First pass: one pair per collider pair, in the order its first contact appears.
  for (b2Contact* c = world_->GetContactList(); c; c = c->GetNext()) {
    if (!c->IsTouching() || !c->IsEnabled()) continue;
    Collider2D* ca = colliderOf(c->GetFixtureA());
    Collider2D* cb = colliderOf(c->GetFixtureB());
    if (!ca || !cb || ca == cb) continue;
    const std::uint64_t key = pairKey(*ca, *cb);
    const auto next = static_cast<std::int32_t>(current_.size());
    const std::int32_t index = currentIndex_.insert(key, next);
    if (index == next) {
      Pair& pair = current_.emplace_back();
      pair.key = key;
      pair.a = ca;
      pair.b = cb;
      // Keep the orientation the pair had when it began, so both sides stay stable across steps.
      if (std::int32_t prev = pairIndex_.find(key); prev != physics2d::FlatKeyIndex::kAbsent) {
        const Pair& before = pairs_[static_cast<std::size_t>(prev)];
        if (!before.removed) {
          pair.before = prev;
          if (before.a == cb) std::swap(pair.a, pair.b);
        }
      }
      pair.la = pair.a->liveness();
      pair.lb = pair.b->liveness();
      pair.trigger = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
      pair.awake = false;
    }
    Pair& pair = current_[static_cast<std::size_t>(index)];
    if (c->GetFixtureA()->GetBody()->IsAwake() || c->GetFixtureB()->GetBody()->IsAwake()) pair.awake = true;
    if (pair.trigger) continue;
    pair.pointCount += static_cast<std::uint32_t>(std::min(c->GetManifold()->pointCount, 2));
    touching_.emplace_back(c, index);
  }
  // Second pass: each pair's points side by side, in contact-list order. A pair that stays
  // touching while both bodies sleep hears nothing this step and needs no points.
  std::uint32_t offset = 0;
  for (Pair& p : current_) {
    if (p.before >= 0 && !p.trigger && !p.awake) p.pointCount = 0;
    p.firstPoint = offset;
    offset += p.pointCount;
    p.pointCount = 0;
  }
  points_.resize(offset);
  for (auto [c, index] : touching_) {
    Pair& pair = current_[static_cast<std::size_t>(index)];
    if (pair.before >= 0 && !pair.awake) continue;
    // Points as seen by pair.a: normal from b towards a.
    const bool flipped = pair.a != colliderOf(c->GetFixtureA());
    b2WorldManifold wm;
    c->GetWorldManifold(&wm);
    const std::int32_t rec = recordIndex_.find(contactKey(c));
    for (int i = 0; i < c->GetManifold()->pointCount && i < 2; ++i) {
      ContactPoint2D& p = points_[pair.firstPoint + pair.pointCount++];
      p = ContactPoint2D{};
      p.point = {wm.points[i].x, wm.points[i].y};
      Vec2 n{wm.normal.x, wm.normal.y};  // Box2D: from fixture A to fixture B
      p.normal = flipped ? n : -n;
      p.separation = wm.separations[i];
      if (rec != physics2d::FlatKeyIndex::kAbsent) {
        const ContactRecord& r = records_[static_cast<std::size_t>(rec)];
        p.normalImpulse = r.normalImpulse[i];
        p.tangentImpulse = r.tangentImpulse[i];
        Vec2 rv = r.relVel[i];  // vB - vA
        p.relativeVelocity = flipped ? -rv : rv;
      }
    }
  }
}

void PhysicsWorld2D::deliver(const Pair& p, std::span<const ContactPoint2D> points, ContactPhase phase, bool sideA) {
  if (!p.la->alive || !p.lb->alive) return;
  if (phase != ContactPhase::End && p.removed) return;
  // The outermost delivery uses the world's reused buffers; one nested in a callback its own.
  Collision2D nestedCollision;
  std::vector<std::pair<HostBehaviour*, std::shared_ptr<Liveness>>> nestedReceivers;
  const bool nested = deliverDepth_ > 0;
  Collision2D& col = nested ? nestedCollision : collision_;
  auto& receivers = nested ? nestedReceivers : receivers_;
  ++deliverDepth_;
  ScopeGuard depth([this] { --deliverDepth_; });

  Collider2D* self = sideA ? p.a : p.b;
  Collider2D* other = sideA ? p.b : p.a;
  // Looked up per delivery: an earlier callback may have removed a body.
  RigidBody2D* selfBody = bodyOf(*self);
  col.contacts.clear();
  if (!p.trigger) {
    col.collider = self;
    col.otherCollider = other;
    col.rigidbody = selfBody;
    col.otherRigidbody = bodyOf(*other);
    col.contacts.assign(points.begin(), points.end());
    if (!sideA)
      for (ContactPoint2D& c : col.contacts) {
        c.normal = -c.normal;
        c.relativeVelocity = -c.relativeVelocity;
      }
    col.relativeVelocity = col.contacts.empty() ? Vec2{} : col.contacts[0].relativeVelocity;
  }
  // Receivers: the collider's object, then its body's object when that is another one.
  SceneObject* objs[2] = {&self->sceneObject(), nullptr};
  if (selfBody && &selfBody->sceneObject() != objs[0]) objs[1] = &selfBody->sceneObject();
  const std::uint32_t hook = p.trigger ? kHookTrigger : kHookCollision;
  for (SceneObject* o : objs) {
    if (!o) continue;
    receivers.clear();
    for (auto& comp : o->components()) {
      // The type's own flags instead of a dynamic_cast per component: this runs per pair and side.
      const TypeInfo& t = comp->type();
      if (!t.isHostBehaviour || !(t.hooks & hook)) continue;
      auto* hb = static_cast<HostBehaviour*>(comp.get());
      if (hb->isCreated() && !hb->isDestroying()) receivers.emplace_back(hb, hb->liveness());
    }
    for (auto& [hb, life] : receivers) {
      if (!life->alive || !p.la->alive || !p.lb->alive) continue;
      if (phase != ContactPhase::End && p.removed) break;  // ended by an earlier receiver
      if (p.trigger) {
        if (phase == ContactPhase::Begin) HookCaller::triggerBegin(*hb, *other);
        else if (phase == ContactPhase::Stay) HookCaller::triggerStay(*hb, *other);
        else HookCaller::triggerEnd(*hb, *other);
      } else {
        if (phase == ContactPhase::Begin) HookCaller::collisionBegin(*hb, col);
        else if (phase == ContactPhase::Stay) HookCaller::collisionStay(*hb, col);
        else HookCaller::collisionEnd(*hb, col);
      }
    }
  }
  receivers.clear();
}

void PhysicsWorld2D::dispatchContacts() {
  dispatching_ = true;
  for (Pair& p : pairs_) p.announced = !p.removed;
  // Begun and staying pairs in contact-list order, then ended ones in last step's order. By
  // index: a callback that removes a collider flags entries but never resizes the lists.
  for (std::size_t i = 0; i < current_.size(); ++i) {
    Pair& p = current_[i];
    if (p.removed) continue;
    Pair* before = p.before >= 0 ? &pairs_[static_cast<std::size_t>(p.before)] : nullptr;
    if (before && before->removed) before = nullptr;  // its collider left since collecting
    if (before) before->announced = false;  // this step's entry carries the pair on
    p.announced = true;
    if (before && !p.trigger && !p.awake) continue;  // both bodies asleep: no stay
    std::span<const ContactPoint2D> points(points_.data() + p.firstPoint, p.pointCount);
    const ContactPhase phase = before ? ContactPhase::Stay : ContactPhase::Begin;
    deliver(p, points, phase, true);
    deliver(p, points, phase, false);
  }
  for (std::size_t i = 0; i < pairs_.size(); ++i) {
    Pair& p = pairs_[i];
    if (p.removed || !p.announced) continue;
    p.announced = false;
    deliver(p, {}, ContactPhase::End, true);
    deliver(p, {}, ContactPhase::End, false);
  }
  dispatching_ = false;
  // This step's pairs and their index become the last step's; the buffers swap, so none is
  // freed. Pairs whose collider died or left stay in place, flagged, so the index holds.
  pairs_.swap(current_);
  std::swap(pairIndex_, currentIndex_);
  for (Pair& p : pairs_)
    if (!p.removed && (!p.la->alive || !p.lb->alive || p.a->world_ != this || p.b->world_ != this)) p.removed = true;
  current_.clear();
}

void PhysicsWorld2D::checkBreaks() {
  std::vector<std::pair<Joint2D*, std::shared_ptr<Liveness>>> broken;
  for (Joint2D* j : joints_) {
    if (!j->joint_) continue;
    bool finiteF = std::isfinite(j->breakForce_), finiteT = std::isfinite(j->breakTorque_);
    if (!finiteF && !finiteT) continue;
    b2Vec2 f = j->joint_->GetReactionForce(lastInvDt_);
    float t = j->joint_->GetReactionTorque(lastInvDt_);
    if ((finiteF && f.Length() > j->breakForce_) || (finiteT && std::fabs(t) > j->breakTorque_))
      broken.emplace_back(j, j->liveness());
  }
  for (auto& [j, life] : broken) {
    if (!life->alive) continue;
    if (j->world_ == this) removeJoint(*j);
    j->setEnabled(false);
    std::vector<std::pair<HostBehaviour*, std::shared_ptr<Liveness>>> receivers;
    for (auto& comp : j->sceneObject().components())
      if (auto* hb = dynamic_cast<HostBehaviour*>(comp.get());
          hb && hb->isCreated() && !hb->isDestroying() && (hb->type().hooks & kHookJointBreak))
        receivers.emplace_back(hb, hb->liveness());
    for (auto& [hb, hl] : receivers)
      if (hl->alive && life->alive) HookCaller::jointBreak(*hb, *j);
  }
}

// --- queries ---

namespace {
std::atomic<std::uint64_t> gQueryMarks{0};
}  // namespace

void PhysicsWorld2D::gatherCandidates(Vec2 lo, Vec2 hi) {
  // The tree's boxes are fattened around the fixtures and kept current by every SetTransform
  // and step, so no collider the exact tests could find is missed. Bodies that are not
  // simulated have no boxes there, and queries do not see them. Marks are unique across
  // worlds: a collider keeps its last mark when it moves to another world, whose own count
  // would otherwise reach that mark and pass the collider by.
  queryMark_ = ++gQueryMarks;
  candidates_.clear();
  constexpr float kMargin = 1e-3f;
  b2AABB box;
  box.lowerBound.Set(lo.x - kMargin, lo.y - kMargin);
  box.upperBound.Set(hi.x + kMargin, hi.y + kMargin);
  if (!box.IsValid()) return;
  TreeQuery query(*this);
  world_->QueryAABB(&query, box);
}

bool PhysicsWorld2D::passes(const Collider2D& c, const ContactFilter2D& filter) const {
  if (c.isTrigger() && (!filter.useTriggers || !queryTriggers)) return false;
  if (filter.isFilteringLayer(c.sceneObject().layer())) return false;
  if (filter.isFilteringDepth(c.depth())) return false;
  return true;
}

void PhysicsWorld2D::findRayHits(Vec2 origin, Vec2 direction, float distance, const ContactFilter2D& filter) {
  syncForQueries();
  rayScratch_.clear();
  Vec2 dir = direction.normalized();
  if (dir.sqrMagnitude() == 0.0f || !(distance >= 0.0f)) return;
  if (!std::isfinite(distance)) distance = 100000.0f;
  b2Vec2 p1(origin.x, origin.y), p2(origin.x + dir.x * distance, origin.y + dir.y * distance);
  b2RayCastInput in;
  in.p1 = p1;
  in.p2 = p2;
  in.maxFraction = 1.0f;
  gatherCandidates({std::min(p1.x, p2.x), std::min(p1.y, p2.y)}, {std::max(p1.x, p2.x), std::max(p1.y, p2.y)});
  // Every fixture of every passing collider; one hit per collider (the nearest).
  for (Collider2D* c : candidates_) {
    if (!c->isActiveAndEnabled() || !passes(*c, filter)) continue;
    RayHit2D best;
    bool found = false;
    for (b2Fixture* f : c->fixtures_) {
      if (raysReportStartInside && f->TestPoint(p1)) {
        best = {};
        best.point = origin;
        best.normal = -dir;
        found = true;
        break;
      }
      for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
        b2RayCastOutput out;
        if (!f->RayCast(&out, in, i)) continue;
        if (found && out.fraction >= best.fraction) continue;
        found = true;
        best.fraction = out.fraction;
        best.normal = {out.normal.x, out.normal.y};
        best.point = origin + dir * (distance * out.fraction);
      }
    }
    if (!found || filter.isFilteringNormalAngle(best.normal)) continue;
    best.distance = distance * best.fraction;
    best.collider = c;
    best.rigidbody = c->attachedRigidbody();
    best.transform = &c->transform();
    rayScratch_.push_back(best);
  }
  // One hit per collider, so (fraction, id) is a total order: a plain sort is stable enough and,
  // unlike stable_sort, needs no temporary buffer.
  std::sort(rayScratch_.begin(), rayScratch_.end(), [](const RayHit2D& a, const RayHit2D& b) {
    if (a.fraction != b.fraction) return a.fraction < b.fraction;
    return a.collider->instanceId() < b.collider->instanceId();
  });
}

namespace {
template <class T>
int copyOut(const std::vector<T>& found, std::span<T> results) {
  const std::size_t n = std::min(found.size(), results.size());
  std::copy_n(found.begin(), n, results.begin());
  return static_cast<int>(n);
}
template <class T>
int copyOut(const std::vector<T>& found, std::vector<T>& results) {
  results.assign(found.begin(), found.end());
  return static_cast<int>(found.size());
}
bool byInstanceId(const Collider2D* a, const Collider2D* b) { return a->instanceId() < b->instanceId(); }
}  // namespace

int PhysicsWorld2D::raycast(Vec2 origin, Vec2 direction, float distance, const ContactFilter2D& filter,
                            std::span<RayHit2D> results) {
  findRayHits(origin, direction, distance, filter);
  return copyOut(rayScratch_, results);
}

int PhysicsWorld2D::raycast(Vec2 origin, Vec2 direction, float distance, const ContactFilter2D& filter,
                            std::vector<RayHit2D>& results) {
  findRayHits(origin, direction, distance, filter);
  return copyOut(rayScratch_, results);
}



RayHit2D PhysicsWorld2D::raycastFirst(Vec2 origin, Vec2 direction, float distance, const ContactFilter2D& filter) {
  RayHit2D hit;
  raycast(origin, direction, distance, filter, std::span<RayHit2D>(&hit, 1));
  return hit;
}

void PhysicsWorld2D::appendOverlaps(const void* shapePtr, const void* xfPtr, const ContactFilter2D& filter,
                                    const Collider2D* except) {
  const auto& shape = *static_cast<const b2Shape*>(shapePtr);
  const auto& xf = *static_cast<const b2Transform*>(xfPtr);
  b2AABB box;
  shape.ComputeAABB(&box, xf, 0);
  for (int i = 1; i < shape.GetChildCount(); ++i) {
    b2AABB child;
    shape.ComputeAABB(&child, xf, i);
    box.Combine(child);
  }
  gatherCandidates({box.lowerBound.x, box.lowerBound.y}, {box.upperBound.x, box.upperBound.y});
  for (Collider2D* c : candidates_) {
    if (c == except || !c->isActiveAndEnabled() || !passes(*c, filter)) continue;
    bool hit = false;
    for (b2Fixture* f : c->fixtures_) {
      const b2Transform& fx = f->GetBody()->GetTransform();
      for (int i = 0; i < f->GetShape()->GetChildCount() && !hit; ++i)
        if (b2TestOverlap(&shape, 0, f->GetShape(), i, xf, fx)) hit = true;
      if (hit) break;
    }
    if (hit) overlapScratch_.push_back(c);
  }
}

void PhysicsWorld2D::findOverlaps(const OverlapShape& q, const ContactFilter2D& filter) {
  syncForQueries();
  overlapScratch_.clear();
  switch (q.kind) {
    case OverlapShape::Kind::Circle: {
      b2CircleShape s;
      s.m_radius = std::max(q.radius, 0.0f);
      b2Transform xf(b2Vec2(q.center.x, q.center.y), b2Rot(0.0f));
      appendOverlaps(&s, &xf, filter, nullptr);
      break;
    }
    case OverlapShape::Kind::Box: {
      if (!(q.size.x > 0.0f) || !(q.size.y > 0.0f)) return;
      b2PolygonShape s;
      s.SetAsBox(q.size.x * 0.5f, q.size.y * 0.5f);
      b2Transform xf(b2Vec2(q.center.x, q.center.y), b2Rot(q.angleDeg / kRadToDeg));
      appendOverlaps(&s, &xf, filter, nullptr);
      break;
    }
    case OverlapShape::Kind::Point:
      gatherCandidates(q.center, q.center);
      for (Collider2D* c : candidates_)
        if (c->isActiveAndEnabled() && passes(*c, filter) && c->overlapPoint(q.center)) overlapScratch_.push_back(c);
      break;
    case OverlapShape::Kind::Collider:
      // Each of its fixtures in turn; a collider touched by several counts once.
      for (b2Fixture* own : q.collider->fixtures_)
        appendOverlaps(own->GetShape(), &own->GetBody()->GetTransform(), filter, q.collider);
      break;
  }
  std::sort(overlapScratch_.begin(), overlapScratch_.end(), byInstanceId);
  overlapScratch_.erase(std::unique(overlapScratch_.begin(), overlapScratch_.end()), overlapScratch_.end());
}

int PhysicsWorld2D::overlapCircle(Vec2 center, float radius, const ContactFilter2D& filter,
                                  std::span<Collider2D*> results) {
  findOverlaps({.kind = OverlapShape::Kind::Circle, .center = center, .radius = radius}, filter);
  return copyOut(overlapScratch_, results);
}
int PhysicsWorld2D::overlapCircle(Vec2 center, float radius, const ContactFilter2D& filter,
                                  std::vector<Collider2D*>& results) {
  findOverlaps({.kind = OverlapShape::Kind::Circle, .center = center, .radius = radius}, filter);
  return copyOut(overlapScratch_, results);
}

int PhysicsWorld2D::overlapBox(Vec2 center, Vec2 size, float angleDeg, const ContactFilter2D& filter,
                               std::span<Collider2D*> results) {
  findOverlaps({.kind = OverlapShape::Kind::Box, .center = center, .size = size, .angleDeg = angleDeg}, filter);
  return copyOut(overlapScratch_, results);
}
int PhysicsWorld2D::overlapBox(Vec2 center, Vec2 size, float angleDeg, const ContactFilter2D& filter,
                               std::vector<Collider2D*>& results) {
  findOverlaps({.kind = OverlapShape::Kind::Box, .center = center, .size = size, .angleDeg = angleDeg}, filter);
  return copyOut(overlapScratch_, results);
}

int PhysicsWorld2D::overlapPoint(Vec2 point, const ContactFilter2D& filter, std::span<Collider2D*> results) {
  findOverlaps({.kind = OverlapShape::Kind::Point, .center = point}, filter);
  return copyOut(overlapScratch_, results);
}
int PhysicsWorld2D::overlapPoint(Vec2 point, const ContactFilter2D& filter, std::vector<Collider2D*>& results) {
  findOverlaps({.kind = OverlapShape::Kind::Point, .center = point}, filter);
  return copyOut(overlapScratch_, results);
}

int PhysicsWorld2D::overlapCollider(Collider2D& collider, const ContactFilter2D& filter,
                                    std::span<Collider2D*> results) {
  findOverlaps({.kind = OverlapShape::Kind::Collider, .collider = &collider}, filter);
  return copyOut(overlapScratch_, results);
}
int PhysicsWorld2D::overlapCollider(Collider2D& collider, const ContactFilter2D& filter,
                                    std::vector<Collider2D*>& results) {
  findOverlaps({.kind = OverlapShape::Kind::Collider, .collider = &collider}, filter);
  return copyOut(overlapScratch_, results);
}

float PhysicsWorld2D::distance(Collider2D& a, Collider2D& b) {
  syncForQueries();
  if (a.fixtures_.empty() || b.fixtures_.empty()) return -1.0f;
  float best = std::numeric_limits<float>::infinity();
  for (b2Fixture* fa : a.fixtures_)
    for (b2Fixture* fb : b.fixtures_) {
      b2DistanceInput in;
      in.proxyA.Set(fa->GetShape(), 0);
      in.proxyB.Set(fb->GetShape(), 0);
      in.transformA = fa->GetBody()->GetTransform();
      in.transformB = fb->GetBody()->GetTransform();
      in.useRadii = true;
      b2SimplexCache cache;
      cache.count = 0;
      b2DistanceOutput out;
      b2Distance(&out, &cache, &in);
      best = std::min(best, out.distance);
    }
  return best;
}

// --- moving between worlds ---

void PhysicsWorld2D::moveSubtree(SceneObject& root, PhysicsWorld2D& from, PhysicsWorld2D& to) {
  if (&from == &to) return;
  std::vector<RigidBody2D*> bodies;
  std::vector<Collider2D*> colliders;
  std::vector<Joint2D*> joints;
  for (SceneObject* o : Hierarchy::subtree(root))
    for (auto& c : o->components()) {
      if (auto* b = dynamic_cast<RigidBody2D*>(c.get()); b && b->world_ == &from) bodies.push_back(b);
      if (auto* k = dynamic_cast<Collider2D*>(c.get()); k && k->world_ == &from) colliders.push_back(k);
      if (auto* j = dynamic_cast<Joint2D*>(c.get()); j && j->world_ == &from) joints.push_back(j);
    }
  // Joints that reach into the subtree from outside lose their Box2D joint too.
  for (Joint2D* j : joints) from.removeJoint(*j);
  for (Collider2D* c : colliders) from.removeCollider(*c);
  std::vector<char> awake;
  awake.reserve(bodies.size());
  for (RigidBody2D* b : bodies) {
    awake.push_back(b->isAwake() ? 1 : 0);
    from.removeBody(*b);
  }
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    RigidBody2D* b = bodies[i];
    to.bodies_.add(*b);
    b->awake_ = awake[i] != 0;
    b->createBody(to);
  }
  for (Collider2D* c : colliders) to.addCollider(*c);
  for (Joint2D* j : joints) to.addJoint(*j);
}

// --- installation ---

namespace physics2d {

Settings& settings() { return settingsSlot(); }

void install(Engine& engine) {
  SceneManager& sm = engine.scenes();
  sm.setPhysicsFactory([](Scene, LocalPhysics mode) -> std::unique_ptr<ScenePhysics> {
    if (mode == LocalPhysics::Physics2D) return std::make_unique<PhysicsWorld2D>();
    return nullptr;
  });
  sm.setMoveHook([](SceneObject& root, Scene from, Scene to) {
    PhysicsWorld2D::moveSubtree(root, PhysicsWorld2D::ofScene(from), PhysicsWorld2D::ofScene(to));
  });
  engine.addPhaseHook(Phase::FixedPhysics, [] {
    if (settings().autoStep) PhysicsWorld2D::defaultWorld().simulate(Time::fixedDeltaTime());
  });
}

}  // namespace physics2d

void registerPhysics2DTypes(TypeRegistry& r) {
  r.add<RigidBody2D>();
  r.add<CircleCollider2D>();
  r.add<BoxCollider2D>();
  r.add<CapsuleCollider2D>();
  r.add<PolygonCollider2D>();
  r.add<HingeJoint2D>();
  r.add<SliderJoint2D>();
  r.add<SpringJoint2D>();
  r.add<DistanceJoint2D>();
  r.add<WheelJoint2D>();
  r.add<FixedJoint2D>();
}

}  // namespace engine
