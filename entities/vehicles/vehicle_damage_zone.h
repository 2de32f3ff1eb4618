// The body of a vehicle as a damage zone: adds up damage, dents its meshes around each hit,
// spawns one damage effect per hit, destroys the engine on a single hit at its threshold and
// explodes the body on a single hit at the explosion threshold (setting off the vehicle's fuel).
#pragma once
#include <limits>
#include <vector>

#include "engine/async/event.h"
#include "engine/base/curves/animation_curve.h"
#include "engine/base/math/color.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/physics2d/joint_2d.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "entities/explosives/explosive_object.h"
#include "entities/humanoid/damage/damage_zone.h"
#include "entities/vehicles/vehicle_damage_zone_mesh.h"

namespace Morn::Entities::Vehicle {

class Vehicle;

struct DamageParticleEffect {
  float damageThreshold = 0.0f;
  engine::Ref<engine::SceneObject> prefab;
};

class VehicleDamageZone : public Humanoid::ADamageZone {
  ENGINE_TYPE(VehicleDamageZone, "Morn.Entities.Vehicle.VehicleDamageZone", Humanoid::ADamageZone)

 public:
  static void reflect(engine::TypeBuilder<VehicleDamageZone>& t);

  VehicleDamageZone() = default;
  VehicleDamageZone(const VehicleDamageZone& o);

  engine::Event<float, engine::Vec2, engine::Collider2D*> ImpulseApplied;
  engine::Event<> Changed;

  // Game code's impulses push the body; a collision's impulse was applied by the physics already.
  void applyImpulse(const ImpulseImpact& impact) override;
  void applyDamage(const DamageImpact& impact) override;
  // A hit of `damage` at `position` (the form of the damage services' direct calls).
  void applyDamage(engine::Vec2 position, float damage);
  void applyCriticalDamage(engine::Vec2 position, Origin origin, Type sourceType) override;
  void applyCriticalDamage() { applyCriticalDamage({}, Origin::Manually, Type::Direct); }
  [[nodiscard]] engine::RigidBody2D* getRigidbody(engine::Vec2 position) const override;
  [[nodiscard]] float getDamageThreshold(engine::Vec2 position, Type sourceType) const override;
  [[nodiscard]] engine::RigidBody2D* getRigidbody() const { return rigidbody_.get(); }
  void explode();

  [[nodiscard]] float accumulatedDamage() const { return accumulatedDamage_; }
  // Raises Changed when the value differs (a snapshot restore, too).
  void setAccumulatedDamage(float value) {
    if (value == accumulatedDamage_) return;
    accumulatedDamage_ = value;
    Changed();
  }
  [[nodiscard]] bool isExploded() const { return isExploded_; }
  void setIsExploded(bool value);
  [[nodiscard]] Vehicle* vehicle() const { return vehicle_.get(); }
  // Every zone mesh's vertex colours, in list order; setting hands each mesh its run back.
  [[nodiscard]] std::vector<engine::Color> colors() const;
  void setColors(const std::vector<engine::Color>& value);

  // Ascending thresholds; a hit spawns the last one it reaches.
  std::vector<DamageParticleEffect> damageParticleEffects;
  engine::Ref<Explosives::ExplosiveObject> explosiveObject;
  engine::Ref<engine::Joint2D> jointToSeverOnExplosion;
  float damageThreshold = std::numeric_limits<float>::infinity();
  float explosionDamageThreshold = std::numeric_limits<float>::infinity();
  // Mesh damage: vertices within the radius of a hit get falloff(d / radius) x damage / maximum.
  float damageRadius = 1.0f;
  float maximumMeshDamage = 100.0f;
  engine::AnimationCurve damageFalloff = engine::AnimationCurve::linear(0.0f, 1.0f, 1.0f, 0.0f);
  std::vector<VehicleDamageZoneMesh> vehicleDamageZoneMeshes;

 protected:
  void onCreate() override;
  void onEnable() override;

 private:
  void damageMeshes(engine::Vec2 position, float damage);

  float accumulatedDamage_ = 0.0f;
  bool isExploded_ = false;
  engine::Ref<engine::RigidBody2D> rigidbody_;
  engine::Ref<Vehicle> vehicle_;
};

}  // namespace Morn::Entities::Vehicle
