/*
 * Searches for someone to hit: a box query ahead of the attacker gathers colliders, which are then
 * filtered by state, side and line of sight. The survivors compete by squared distance in two
 * slots, one for upper bodies and one for everything else, and a final choice between the slots
 * gives the target and the point of impact. Nothing is kept in the sensor between calls.
 */
#include "entities/humanoid/melee/melee_sensor.h"

#include <cmath>
#include <limits>

#include "engine/core/scene_object.h"
#include "engine/physics2d/physics_world.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "entities/directions/direction.h"
#include "entities/explosives/collider_closest_point.h"
#include "entities/humanoid/physics_entity_humanoid.h"
#include "entities/humanoid/setups/capsule.h"
#include "entities/overlap/physics_helper.h"
#include "simulation/physics_scene/consistent_physics_scene.h"
#include "utils/veltane_profiling.h"

namespace Morn::Entities::Humanoid {
namespace {

struct Candidate {
  PhysicsEntity_Humanoid* humanoid = nullptr;
  engine::Collider2D* collider = nullptr;
  engine::Vec2 point;
  // Starts at the largest float so that the first collider to qualify takes the slot.
  float distanceSqr = std::numeric_limits<float>::max();
};

// Prefers the physics context scene's world and falls back to the world of the humanoid's own
// scene.
engine::PhysicsWorld2D& worldFor(const PhysicsEntity_Humanoid& h) {
  engine::PhysicsWorld2D* w = Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene::physicsContextScenePhysics();
  return w ? *w : engine::PhysicsWorld2D::of(h.sceneObject());
}

bool isTopBody(const engine::Collider2D& c) {
  const engine::RigidBody2D* b = c.attachedRigidbody();
  if (!b) return false;
  const std::string& n = b->sceneObject().name();
  return n == MeleeSensor::kCapsuleTopBodyName || n == MeleeSensor::kRagdollTopBodyName;
}

// Turns the collider's offset by the body's rotation in degrees: an offset of (0, 1) at 90 degrees
// lands at (-1, 0) from the body. Without a body, the middle of the bounds serves.
engine::Vec2 colliderCentre(const engine::Collider2D& c) {
  const engine::RigidBody2D* b = c.attachedRigidbody();
  if (!b) return (c.boundsMin() + c.boundsMax()) * 0.5f;
  const float a = b->rotation() * 3.14159265f / 180.0f;
  const engine::Vec2 o = c.offset();
  return b->position() + engine::Vec2{o.x * std::cos(a) - o.y * std::sin(a), o.x * std::sin(a) + o.y * std::cos(a)};
}

}  // namespace

MeleeSensorOutput MeleeSensor::updateSensor(const MeleeSensorInput& input) {
  auto scope = Vt::Essentials::VeltaneProfiling::profile("MeleeSensor.UpdateSensor", this);
  MeleeSensorOutput result;
  PhysicsEntity_Humanoid* self = input.humanoid;
  if (!self || !self->capsule() || !self->capsule()->bottomRigidbody()) return result;
  engine::PhysicsWorld2D& world = worldFor(*self);
  const engine::Vec2 d = Directions::Morn_DirectionExtensions::getDirectionVector(self->lookDirection());
  // With a lookahead of 1 and a radius of 0.25 the box is 1.25 wide; moving its centre by half of
  // that puts its rear edge on the capsule's axis.
  const engine::Vec2 size{input.lookahead + input.capsuleRadius, engine::distance(input.bottom, input.top)};
  engine::Vec2 centre = (input.bottom + input.top) * 0.5f;
  centre.x += d.x * size.x / 2.0f;

  engine::ContactFilter2D filter;
  filter.useTriggers = false;
  filter.setLayerMask(input.layerMask);
  std::vector<engine::Collider2D*>& found = PhysicsHelper::colliders();
  // The buffer is shared through PhysicsHelper, so results of an earlier query may still be in it.
  found.clear();
  world.overlapBox(centre, size, 0.0f, filter, found);

  engine::ContactFilter2D blockers;
  blockers.useTriggers = false;
  blockers.setLayerMask(input.blockerLayerMask);
  const float myX = self->capsule()->bottomRigidbody()->position().x;
  const bool lookingRight = d.x > 0.0f;
  Candidate top, other;
  for (engine::Collider2D* c : found) {
    PhysicsEntity_Humanoid* t = c->sceneObject().getComponentInParent<PhysicsEntity_Humanoid>();
    if (!t || !t->active() || t->humanoidState().intent() == Intent::Teleporting) continue;
    // Skips colliders lying wholly behind the attacker's body; one that straddles its x is kept.
    if (lookingRight ? c->boundsMax().x < myX : c->boundsMin().x > myX) continue;
    const engine::Vec2 toCentre = colliderCentre(*c) - input.origin;
    const float length = toCentre.magnitude();
    // At zero length there is no direction to cast in, and dividing by it would break the ray.
    if (length > 0.0f) {
      const engine::RayHit2D hit = world.raycastFirst(input.origin, toCentre * (1.0f / length), length, blockers);
      // The first blocker on the way hides the candidate, unless that blocker is the candidate's
      // own collider.
      if (hit.collider && hit.collider != c) continue;
    }
    const engine::Vec2 p = Explosives::colliderClosestPoint(*c, input.origin);
    const float q = (p - input.origin).sqrMagnitude();
    Candidate& slot = isTopBody(*c) ? top : other;
    if (q < slot.distanceSqr) slot = {t, c, p, q};
  }
  // The upper body wins over another part of the same humanoid even when it is farther away. If
  // the slots hold different humanoids, the other slot is taken without comparing distances. With
  // both empty, the result has no humanoid.
  const Candidate& chosen = (top.humanoid && (!other.humanoid || other.humanoid == top.humanoid)) ? top : other;
  result.humanoid = chosen.humanoid;
  result.collider = chosen.collider;
  result.closestPoint = chosen.point;
  return result;
}

}  // namespace Morn::Entities::Humanoid
