/*
 * Walks Box2D's body, contact and joint lists in turn and feeds chosen fields, one scalar at a
 * time, into a single running hash. The order of lists and fields is part of the result, so
 * reordering or adding a field makes new hashes incomparable with earlier ones.
 */
#include "engine/physics2d/physics_state_hash.h"

#include <box2d/box2d.h>

#include <cstddef>

#include "engine/physics2d/physics_world.h"

namespace engine {

void StateHasher::add(const void* data, std::size_t bytes) {
  const auto* p = static_cast<const unsigned char*>(data);
  // Multiplying after each xor makes a byte's position count; splitting the same bytes over
  // several calls gives the same hash.
  for (std::size_t i = 0; i < bytes; ++i) {
    hash_ ^= p[i];
    hash_ *= 1099511628211ull;
  }
}

namespace {

void addVec(StateHasher& h, const b2Vec2& v) {
  // Raw float bits are hashed, so 0.0 and -0.0 differ though they compare equal.
  h.value(v.x);
  h.value(v.y);
}

}  // namespace

std::uint64_t physicsStateHash(PhysicsWorld2D& world) {
  StateHasher h;
  b2World& w = world.b2();
  for (const b2Body* b = w.GetBodyList(); b; b = b->GetNext()) {
    h.value(static_cast<int>(b->GetType()));
    addVec(h, b->GetPosition());
    h.value(b->GetAngle());
    addVec(h, b->GetLinearVelocity());
    h.value(b->GetAngularVelocity());
    h.value(b->IsAwake());
    h.value(b->IsEnabled());
  }
  for (const b2Contact* c = w.GetContactList(); c; c = c->GetNext()) {
    // The pair by its bodies' places, which the bodies above already fix.
    addVec(h, c->GetFixtureA()->GetBody()->GetPosition());
    addVec(h, c->GetFixtureB()->GetBody()->GetPosition());
    h.value(c->GetChildIndexA());
    h.value(c->GetChildIndexB());
    h.value(c->IsTouching());
    h.value(c->IsEnabled());
    const b2Manifold* m = c->GetManifold();
    h.value(m->pointCount);
    // An empty manifold's normal is left unset by Box2D.
    if (m->pointCount > 0) addVec(h, m->localNormal);
    for (int i = 0; i < m->pointCount; ++i) {
      addVec(h, m->points[i].localPoint);
      // With warm starting on, these impulses seed the next step's solver.
      h.value(m->points[i].normalImpulse);
      h.value(m->points[i].tangentImpulse);
    }
  }
  // Box2D joints keep impulses; scaling by the last step's 1/dt gives forces, e.g. 50 for dt =
  // 0.02.
  const float invDt = world.lastInvDt();
  for (b2Joint* j = w.GetJointList(); j; j = j->GetNext()) {
    h.value(static_cast<int>(j->GetType()));
    addVec(h, j->GetAnchorA());
    addVec(h, j->GetAnchorB());
    addVec(h, j->GetReactionForce(invDt));
    h.value(j->GetReactionTorque(invDt));
  }
  return h.result();
}

}  // namespace engine
