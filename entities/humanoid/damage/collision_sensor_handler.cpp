/*
 * Keeps the list of enabled sensors and, through the action it hands to the physics loop, walks
 * their recorded collisions. Each record raises the sensor's event, is filtered by speed, is
 * reduced to one damage, position, direction and impulse, and is then passed to the sensor's zone.
 * The records are cleared once a sensor has been walked.
 */
#include "entities/humanoid/damage/collision_sensor_handler.h"
#include "entities/humanoid/damage/collision_sensor.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "utils/veltane_profiling.h"

namespace Morn::Entities::Humanoid {

CollisionSensorHandler::CollisionSensorHandler() : handle_([this] { handleSensors(); }) {}

// The action is built anew because it captures this; a copied one would run the source object's
// sensors. The sensor list is not copied either.
CollisionSensorHandler::CollisionSensorHandler(const CollisionSensorHandler& o)
    : APhysicsComponentsHandler<CollisionSensorHandler, CollisionSensor>(o),
      relativeVelocityThresholdSqr(o.relativeVelocityThresholdSqr),
      physicsMaterialDamageMappings(o.physicsMaterialDamageMappings),
      loadBuiltinMappings(o.loadBuiltinMappings),
      handle_([this] { handleSensors(); }) {}

engine::Routine CollisionSensorHandler::awakeEx() {
  co_yield WaitAll{APhysicsComponentsHandler<CollisionSensorHandler, CollisionSensor>::awakeEx()};
  // Mappings set by code win: the built-in table fills in only when there are none.
  if (loadBuiltinMappings && physicsMaterialDamageMappings.mappings.empty())
    physicsMaterialDamageMappings = PhysicsMaterialDamageMappings::loadBuiltin();
}

void CollisionSensorHandler::onEnableEx() {
  APhysicsComponentsHandler::onEnableEx();
  // The sensors of a level's humanoids start before this service, which comes up after them.
  for (CollisionSensor* r : engine::findObjectsOfType<CollisionSensor>())
    if (r->isActiveAndEnabled()) Register(r);
}

void CollisionSensorHandler::Register(CollisionSensor* sensor) {
  // A sensor can arrive both from its own onEnable and from the search in onEnableEx. Keeping one
  // entry lets the single erase in Unregister remove it fully.
  if (!sensor || std::find(sensors_.begin(), sensors_.end(), sensor) != sensors_.end()) return;
  sensors_.push_back(sensor);
}

void CollisionSensorHandler::Unregister(CollisionSensor* sensor) {
  auto it = std::find(sensors_.begin(), sensors_.end(), sensor);
  if (it != sensors_.end()) sensors_.erase(it);
}

bool CollisionSensorHandler::collisionToDamageAndPosition(const engine::Collision2D& collision,
                                                          CollisionDamage& out) const {
  out = {};
  const std::size_t n = collision.contacts.size();
  // Averages over no contact would be NaN and spread through the bodies they push.
  if (n == 0) return false;
  const engine::Collider2D* other = collision.otherCollider;
  const engine::PhysicsMaterial2D* material = nullptr;
  int layer = 0;
  if (other) {
    // The collider's own material comes first, then that of its body; with neither, the mapping is
    // asked with null.
    material = other->sharedMaterial();
    if (!material)
      if (const engine::RigidBody2D* body = other->attachedRigidbody()) material = body->sharedMaterial.get();
    layer = other->sceneObject().layer();
  }
  const auto [constantDamage, damageFactor] =
      PhysicsMaterialDamageMappings::entryFor(physicsMaterialDamageMappings.getDamageMapping(material), layer);
  engine::Vec2 points{}, velocities{};
  float impulses = 0.0f;
  for (const engine::ContactPoint2D& c : collision.contacts) {
    // The normal turned a quarter counterclockwise: (0, 1) gives (-1, 0).
    const engine::Vec2 tangent{-c.normal.y, c.normal.x};
    const engine::Vec2 impulse = c.normal * c.normalImpulse + tangent * c.tangentImpulse;
    // Damage is summed per contact, while the impulse below is averaged. With constant 2, factor
    // 0.5, normal impulse 3 and tangent impulse 4, a contact adds 2 + 0.5 * 25 = 14.5; two such
    // contacts give damage 29 but impulse 3.
    out.damage += constantDamage + damageFactor * impulse.sqrMagnitude();
    points = points + c.point;
    velocities = velocities + c.relativeVelocity;
    impulses += c.normalImpulse;
  }
  const float inv = 1.0f / static_cast<float>(n);
  out.position = points * inv;
  out.direction = (velocities * inv).normalized();
  out.impulse = impulses * inv;
  return true;
}

void CollisionSensorHandler::handleSensors() {
  auto scope = Vt::Essentials::VeltaneProfiling::profile("[CollisionSensorHandler]", this);
  // Damage may enable or disable sensors: the walk goes over a copy.
  walk_.assign(sensors_.begin(), sensors_.end());
  for (CollisionSensor* sensor : walk_) {
    // Damage to an earlier sensor's zone may have unregistered this one, so the pointer is only
    // compared until it is found in the live list.
    if (std::find(sensors_.begin(), sensors_.end(), sensor) == sensors_.end()) continue;
    ADamageZone* zone = sensor->damageZone();
    if (!sensor->isActiveAndEnabled() || !zone) continue;
    // The count is read again on each pass: if the damage disables this sensor, onDisable sets it
    // to 0 and the loop ends.
    for (std::size_t i = 0; i < sensor->unhandeledCollisionCount(); ++i) {
      const engine::Collision2D& collision = sensor->unhandeledCollision(i);
      // Raised before the speed test, so listeners hear of slow contacts too.
      sensor->throwCollisionEvent(collision);
      const float speedSqr = collision.relativeVelocity.sqrMagnitude();
      // Both sides are squared: the default 10 is a speed of about 3.16, and a speed exactly at
      // the threshold still counts.
      if (speedSqr < relativeVelocityThresholdSqr) continue;
      CollisionDamage d;
      if (!collisionToDamageAndPosition(collision, d)) continue;
      const float damage = d.damage * sensor->impactDamageMultiplier();
      // The impulse goes first, so a zone that keeps it has it by the time the damage destroys it.
      zone->applyImpulse({d.position, d.direction, d.impulse, ADamageZone::Origin::Physics, ADamageZone::Type::Direct,
                          collision.otherCollider});
      zone->applyDamage({d.position, d.direction, damage, ADamageZone::Origin::Physics, ADamageZone::Type::Direct});
      zone->debugValues(d.position, d.direction, d.impulse, ADamageZone::Origin::Physics, damage, speedSqr);
    }
    sensor->clearUnhandeledCollisions();
  }
}

}  // namespace Morn::Entities::Humanoid
