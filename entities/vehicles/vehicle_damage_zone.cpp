/*
 * Turns hits on a vehicle's body into visible damage, effects, engine failure and an explosion.
 * onCreate() takes the thresholds from the parent vehicle and prepares the meshes; after that
 * applyDamage() adds up the hit, colours the meshes, spawns an effect and then compares the hit
 * with the thresholds. Explosions go through setIsExploded(), the one place that switches the
 * joint, the alive state and the explosive. Engine failure is handed to the vehicle, which does
 * the rest.
 */
#include "entities/vehicles/vehicle_damage_zone.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "entities/vehicles/vehicle.h"
#include "simulation/snapshots/component_snapshot_attribute.h"
#include "simulation/spawning/global_entity_instantiator.h"

namespace Morn::Entities::Vehicle {

void VehicleDamageZone::reflect(engine::TypeBuilder<VehicleDamageZone>& t) {
  t.field("explosiveObject", &VehicleDamageZone::explosiveObject);
  t.field("jointToSeverOnExplosion", &VehicleDamageZone::jointToSeverOnExplosion);
  t.field("damageRadius", &VehicleDamageZone::damageRadius);
  t.field("maximumMeshDamage", &VehicleDamageZone::maximumMeshDamage);
  Vt::Snapshots::snapshotProperty(t, "AccumulatedDamage", &VehicleDamageZone::accumulatedDamage,
                                  &VehicleDamageZone::setAccumulatedDamage);
  Vt::Snapshots::snapshotProperty(t, "IsExploded", &VehicleDamageZone::isExploded, &VehicleDamageZone::setIsExploded);
  Vt::Snapshots::snapshotProperty(t, "Colors", &VehicleDamageZone::colors, &VehicleDamageZone::setColors);
}

// The two damage thresholds are left out because onCreate() reads them from the vehicle;
// accumulated damage and the exploded state start fresh.
VehicleDamageZone::VehicleDamageZone(const VehicleDamageZone& o)
    : Humanoid::ADamageZone(o),
      damageParticleEffects(o.damageParticleEffects),
      explosiveObject(o.explosiveObject),
      jointToSeverOnExplosion(o.jointToSeverOnExplosion),
      damageRadius(o.damageRadius),
      maximumMeshDamage(o.maximumMeshDamage),
      damageFalloff(o.damageFalloff),
      vehicleDamageZoneMeshes(o.vehicleDamageZoneMeshes) {}

void VehicleDamageZone::onCreate() {
  rigidbody_ = sceneObject().getComponent<engine::RigidBody2D>();
  vehicle_ = sceneObject().getComponentInParent<Vehicle>(true);
  // Without a vehicle both thresholds keep their current values, infinity by default, which no
  // finite hit reaches.
  if (vehicle_) {
    damageThreshold = vehicle_->damageThreshold();
    explosionDamageThreshold = vehicle_->explosionDamageThreshold();
  }
  for (VehicleDamageZoneMesh& m : vehicleDamageZoneMeshes) m.initialize();
  // The vehicle's own blast must not hit the vehicle.
  if (explosiveObject) {
    // A reference into the explosive, so the assignment replaces its ignore list with the
    // colliders found from this object downwards.
    std::vector<engine::Collider2D*>& ignore = explosiveObject->collidersToIgnore();
    ignore = sceneObject().getComponentsInChildren<engine::Collider2D>(true);
  }
}

// Enabling restores the joint and the alive state, but leaves accumulated damage and mesh colours
// as they are.
void VehicleDamageZone::onEnable() { setIsExploded(false); }

void VehicleDamageZone::applyImpulse(const ImpulseImpact& impact) {
  if (impact.origin == Origin::Manually && rigidbody_)
    rigidbody_->addForceAtPosition(impact.direction * impact.impulse, impact.position, engine::ForceMode2D::Impulse);
  // Raised for impulses of either origin, also when no force was added here.
  ImpulseApplied(impact.impulse, impact.position, impact.collider);
}

void VehicleDamageZone::applyDamage(const DamageImpact& impact) { applyDamage(impact.position, impact.damage); }

void VehicleDamageZone::applyDamage(engine::Vec2 position, float damage) {
  accumulatedDamage_ += damage;
  Changed();
  damageMeshes(position, damage);
  // Runs from the highest threshold down. With thresholds 0, 20 and 50, a hit of 30 skips 50,
  // spawns the effect for 20 and stops.
  for (auto it = damageParticleEffects.rbegin(); it != damageParticleEffects.rend(); ++it) {
    if (it->damageThreshold > damage) continue;
    // An entry without a prefab still ends the search, so a strong hit can be set to spawn
    // nothing.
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
    // explode() has already destroyed the engine, so the check below would be redundant.
    return;
  }
  // The check for a destroyed engine keeps further hits from raising EngineDestroyed again.
  if (vehicle_ && !vehicle_->isEngineDestroyed() && damage >= damageThreshold) vehicle_->setIsEngineDestroyed(true);
}

void VehicleDamageZone::damageMeshes(engine::Vec2 position, float damage) {
  // Both values are divisors below; zero turns mesh damage off.
  if (damageRadius <= 0.0f || maximumMeshDamage == 0.0f) return;
  for (VehicleDamageZoneMesh& m : vehicleDamageZoneMeshes) {
    if (!m.meshFilter) continue;
    const engine::Transform& tr = m.meshFilter->transform();
    std::vector<engine::Color>& colors = m.editColors();
    // The colour list can be replaced with one of another length, so the shorter list sets the
    // limit.
    const std::size_t n = std::min(colors.size(), m.initialVertices.size());
    for (std::size_t i = 0; i < n; ++i) {
      engine::Color& c = colors[i];
      if (c.r >= 1.0f) continue;
      // Vertices are stored in the mesh's local space while the hit is in world space; depth is
      // then dropped for the distance.
      const engine::Vec3 w = tr.transformPoint(m.initialVertices[i]);
      const float dist = (engine::Vec2{w.x, w.y} - position).magnitude();
      if (dist > damageRadius) continue;
      // With radius 1, maximum 100 and the default falloff, a hit of 40 at distance 0.25 adds 0.75
      // * 40 / 100 = 0.3 to red. Damage builds up over hits and stops at 1.
      c.r = std::clamp(c.r + damageFalloff.evaluate(dist / damageRadius) * damage / maximumMeshDamage, 0.0f, 1.0f);
    }
    m.applyColors();
  }
}

void VehicleDamageZone::applyCriticalDamage(engine::Vec2 position, Origin origin, Type sourceType) {
  (void)position, (void)origin, (void)sourceType;
  // Critical damage skips the thresholds and destroys the engine whatever the hit's size, without
  // exploding the body.
  if (vehicle_) vehicle_->setIsEngineDestroyed(true);
}

engine::RigidBody2D* VehicleDamageZone::getRigidbody(engine::Vec2 position) const {
  (void)position;
  return rigidbody_.get();
}

float VehicleDamageZone::getDamageThreshold(engine::Vec2 position, Type sourceType) const {
  (void)position, (void)sourceType;
  return damageThreshold;
}

void VehicleDamageZone::explode() {
  setIsExploded(true);
  if (vehicle_) vehicle_->setIsEngineDestroyed(true);
}

void VehicleDamageZone::setIsExploded(bool value) {
  // Set before the explosive goes off, so damage arriving back here during the blast cannot start
  // a second explosion through applyDamage().
  isExploded_ = value;
  if (jointToSeverOnExplosion) jointToSeverOnExplosion->setEnabled(!value);
  if (value) {
    setAlive(false);
    if (explosiveObject) explosiveObject->explodeExternal();
  } else {
    _alive = true;
  }
}

std::vector<engine::Color> VehicleDamageZone::colors() const {
  std::vector<engine::Color> all;
  for (const VehicleDamageZoneMesh& m : vehicleDamageZoneMeshes) all.insert(all.end(), m.colors().begin(), m.colors().end());
  return all;
}

void VehicleDamageZone::setColors(const std::vector<engine::Color>& value) {
  std::size_t at = 0;
  for (VehicleDamageZoneMesh& m : vehicleDamageZoneMeshes) {
    std::vector<engine::Color>& colors = m.editColors();
    // `at` runs on across meshes: with 3 and 2 vertices, values 0 to 2 go to the first and 3 to 4
    // to the second. Missing values leave the remaining colours unchanged and surplus ones are
    // ignored.
    for (std::size_t i = 0; i < colors.size() && at < value.size(); ++i) colors[i] = value[at++];
    m.applyColors();
  }
}

}  // namespace Morn::Entities::Vehicle
