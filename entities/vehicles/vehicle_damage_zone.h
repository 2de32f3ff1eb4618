// The body of a vehicle as a damage zone: adds up damage, spawns one damage effect per hit,
// destroys the engine on a single hit at its threshold and explodes the body on a single hit at
// the explosion threshold (setting off the vehicle's fuel); blasts reach it as explosion targets.
#pragma once
#include <limits>
#include <vector>

#include "engine/async/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/physics2d/joint_2d.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "entities/explosives/explosion_target.h"
#include "entities/explosives/explosive_object.h"
#include "simulation/snapshots/snapshot_component.h"

namespace Morn::Entities::Vehicle {

class Vehicle;

struct DamageParticleEffect {
  float damageThreshold = 0.0f;
  engine::Ref<engine::SceneObject> prefab;
};

class VehicleDamageZone : public Vt::Snapshots::ASnapshotComponent, public Explosives::IExplosionTarget {
  ENGINE_TYPE(VehicleDamageZone, "Morn.Entities.Vehicle.VehicleDamageZone", Vt::Snapshots::ASnapshotComponent)

 public:
  static void reflect(engine::TypeBuilder<VehicleDamageZone>& t);

  VehicleDamageZone() = default;
  VehicleDamageZone(const VehicleDamageZone& o);

  engine::Event<float, engine::Vec2, engine::Collider2D*> ImpulseApplied;
  engine::Event<> Changed;
  // Raised once when the body stops being alive (it exploded).
  engine::Event<> Destroyed;

  // Game code's impulses push the body; a collision's impulse was applied by the physics already.
  void applyImpulse(engine::Vec2 position, engine::Vec2 direction, float impulse, bool manual,
                    engine::Collider2D* collider);
  void applyDamage(engine::Vec2 position, float damage);
  void applyCriticalDamage();
  void explode();
  [[nodiscard]] engine::RigidBody2D* getRigidbody() const { return rigidbody_.get(); }

  [[nodiscard]] engine::RigidBody2D* explosionRigidbody(engine::Vec2) const override { return rigidbody_.get(); }
  void applyExplosion(const Explosives::ExplosionImpact& impact) override;

  [[nodiscard]] float accumulatedDamage() const { return accumulatedDamage_; }
  // Raises Changed when the value differs (a snapshot restore, too).
  void setAccumulatedDamage(float value) {
    if (value == accumulatedDamage_) return;
    accumulatedDamage_ = value;
    Changed();
  }
  [[nodiscard]] bool isExploded() const { return isExploded_; }
  void setIsExploded(bool value);
  [[nodiscard]] bool alive() const { return alive_; }
  [[nodiscard]] Vehicle* vehicle() const { return vehicle_.get(); }

  // Ascending thresholds; a hit spawns the last one it reaches.
  std::vector<DamageParticleEffect> damageParticleEffects;
  engine::Ref<Explosives::ExplosiveObject> explosiveObject;
  engine::Ref<engine::Joint2D> jointToSeverOnExplosion;
  float damageThreshold = std::numeric_limits<float>::infinity();
  float explosionDamageThreshold = std::numeric_limits<float>::infinity();

 protected:
  void onCreate() override;
  void onEnable() override;

 private:
  float accumulatedDamage_ = 0.0f;
  bool isExploded_ = false;
  bool alive_ = true;
  engine::Ref<engine::RigidBody2D> rigidbody_;
  engine::Ref<Vehicle> vehicle_;
};

}  // namespace Morn::Entities::Vehicle
