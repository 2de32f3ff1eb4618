/*
 * Buffers the collisions that the physics callbacks deliver until the handler reads them and
 * resets the count. Begin and stay are recorded alike, while an end only raises its event.
 * Enabling and disabling join and leave the handler's list, and both drop pending records so that
 * no old contact is dealt with later.
 */
#include "entities/humanoid/damage/collision_sensor.h"

#include "engine/core/scene_object.h"
#include "entities/humanoid/damage/collision_sensor_handler.h"

namespace Morn::Entities::Humanoid {

void CollisionSensor::reflect(engine::TypeBuilder<CollisionSensor>& t) {
  t.field("searchDamageZoneInParent", &CollisionSensor::searchDamageZoneInParent);
  t.field("_impactDamageMultiplier", &CollisionSensor::_impactDamageMultiplier);
}

namespace {
// Room for the contact points of a pair made of several shapes (a capsule is three), kept by
// every slot once made.
constexpr std::size_t kContactsPerRecord = 8;
void grow(std::vector<engine::Collision2D>& records, std::size_t size) {
  const std::size_t old = records.size();
  records.resize(size);
  for (std::size_t i = old; i < size; ++i) records[i].contacts.reserve(kContactsPerRecord);
}
}  // namespace

CollisionSensor::CollisionSensor() { grow(records_, kInitialCapacity); }

// Only the settings carry over: a copy has its own empty slots, no zone yet and no event
// listeners.
CollisionSensor::CollisionSensor(const CollisionSensor& o)
    : engine::HostBehaviour(o),
      searchDamageZoneInParent(o.searchDamageZoneInParent),
      _impactDamageMultiplier(o._impactDamageMultiplier) {
  grow(records_, kInitialCapacity);
}

void CollisionSensor::findDamageZone() {
  damageZone_ = searchDamageZoneInParent ? sceneObject().getComponentInParent<ADamageZone>(true)
                                         : sceneObject().getComponent<ADamageZone>();
}

void CollisionSensor::onCreate() {
  findDamageZone();
  // Without a zone there is nothing to hurt; enabling the sensor later runs the lookup again.
  if (!damageZone_) setEnabled(false);
}

void CollisionSensor::onEnable() {
  // A zone added after creation (by code rather than a template) is looked up here.
  if (!damageZone_) findDamageZone();
  if (CollisionSensorHandler::doesSingletonInstanceExist()) CollisionSensorHandler::instance()->Register(this);
  clearUnhandeledCollisions();
}

void CollisionSensor::onDisable() {
  if (CollisionSensorHandler::doesSingletonInstanceExist()) CollisionSensorHandler::instance()->Unregister(this);
  clearUnhandeledCollisions();
}

void CollisionSensor::record(const engine::Collision2D& collision) {
  // The fifth record in one step grows 4 slots to 8. Doubling relies on the constructors having
  // made the size nonzero, and growth may move the slots, so references from unhandeledCollision
  // do not outlive it.
  if (count_ == records_.size()) grow(records_, records_.size() * 2);
  engine::Collision2D& slot = records_[count_++];
  slot.collider = collision.collider;
  slot.otherCollider = collision.otherCollider;
  slot.rigidbody = collision.rigidbody;
  slot.otherRigidbody = collision.otherRigidbody;
  // Copies the points into the slot's own storage, which reallocates only when they exceed its
  // capacity.
  slot.contacts.assign(collision.contacts.begin(), collision.contacts.end());
  slot.relativeVelocity = collision.relativeVelocity;
}

// Collided is not raised here but by the handler through throwCollisionEvent, for stay records
// too; CollisionStayed is raised at once.
void CollisionSensor::onCollisionBegin(const engine::Collision2D& collision) { record(collision); }

void CollisionSensor::onCollisionStay(const engine::Collision2D& collision) {
  record(collision);
  CollisionStayed(collision);
}

void CollisionSensor::onCollisionEnd(const engine::Collision2D& collision) { CollisionExited(collision); }

}  // namespace Morn::Entities::Humanoid
