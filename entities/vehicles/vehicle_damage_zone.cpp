#include "entities/vehicles/vehicle_damage_zone.h"

#include "entities/vehicles/vehicle.h"
#include "simulation/snapshots/component_snapshot_attribute.h"
#include "simulation/spawning/global_entity_instantiator.h"

namespace Morn::Entities::Vehicle {

void VehicleDamageZone::reflect(engine::TypeBuilder<VehicleDamageZone>& t) {
  t.field("explosiveObject", &VehicleDamageZone::explosiveObject);
  t.field("jointToSeverOnExplosion", &VehicleDamageZone::jointToSeverOnExplosion);
  Vt::Snapshots::snapshotProperty(t, "AccumulatedDamage", &VehicleDamageZone::accumulatedDamage,
                                  &VehicleDamageZone::setAccumulatedDamage);
  Vt::Snapshots::snapshotProperty(t, "IsExploded", &VehicleDamageZone::isExploded, &VehicleDamageZone::setIsExploded);
}

VehicleDamageZone::VehicleDamageZone(const VehicleDamageZone& o)
    : Vt::Snapshots::ASnapshotComponent(o),
      damageParticleEffects(o.damageParticleEffects),
      explosiveObject(o.explosiveObject),
      jointToSeverOnExplosion(o.jointToSeverOnExplosion) {}

void VehicleDamageZone::onCreate() {
  rigidbody_ = sceneObject().getComponent<engine::RigidBody2D>();
  vehicle_ = sceneObject().getComponentInParent<Vehicle>(true);
  if (vehicle_) {
    damageThreshold = vehicle_->damageThreshold();
    explosionDamageThreshold = vehicle_->explosionDamageThreshold();
  }
  // The vehicle's own blast must not hit the vehicle.
  if (explosiveObject) {
    std::vector<engine::Collider2D*>& ignore = explosiveObject->collidersToIgnore();
    ignore = sceneObject().getComponentsInChildren<engine::Collider2D>(true);
  }
}

void VehicleDamageZone::onEnable() { setIsExploded(false); }

void VehicleDamageZone::applyImpulse(engine::Vec2 position, engine::Vec2 direction, float impulse, bool manual,
                                     engine::Collider2D* collider) {
  if (manual && rigidbody_) rigidbody_->addForceAtPosition(direction * impulse, position, engine::ForceMode2D::Impulse);
  ImpulseApplied(impulse, position, collider);
}

void VehicleDamageZone::applyDamage(engine::Vec2 position, float damage) {
  accumulatedDamage_ += damage;
  Changed();
  for (auto it = damageParticleEffects.rbegin(); it != damageParticleEffects.rend(); ++it) {
    if (it->damageThreshold > damage) continue;
    if (it->prefab) {
      Vt::GameSDK::ConsistentPhysics::InstantiateSettings settings;
      settings.localPosition = engine::Vec3{position.x, position.y, 0.0f};
      settings.activation = Vt::GameSDK::ConsistentPhysics::ActivationType::AlwaysActivate;
      Vt::GameSDK::ConsistentPhysics::GlobalEntityInstantiator::instantiateObject(*it->prefab, "ParticleEffects",
                                                                                  settings);
    }
    break;
  }
  // Thresholds compare with this one hit, never with the sum.
  if (!isExploded_ && damage >= explosionDamageThreshold) {
    explode();
    return;
  }
  if (vehicle_ && !vehicle_->isEngineDestroyed() && damage >= damageThreshold) vehicle_->setIsEngineDestroyed(true);
}

void VehicleDamageZone::applyCriticalDamage() {
  if (vehicle_) vehicle_->setIsEngineDestroyed(true);
}

void VehicleDamageZone::explode() {
  setIsExploded(true);
  if (vehicle_) vehicle_->setIsEngineDestroyed(true);
}

void VehicleDamageZone::setIsExploded(bool value) {
  isExploded_ = value;
  if (jointToSeverOnExplosion) jointToSeverOnExplosion->setEnabled(!value);
  if (value) {
    if (alive_) {
      alive_ = false;
      Destroyed();
    }
    if (explosiveObject) explosiveObject->explodeExternal();
  } else {
    alive_ = true;
  }
}

void VehicleDamageZone::applyExplosion(const Explosives::ExplosionImpact& impact) {
  applyImpulse(impact.position, impact.direction, impact.impulse, true, nullptr);
  applyDamage(impact.closestPoint, impact.damage);
}

}  // namespace Morn::Entities::Vehicle
