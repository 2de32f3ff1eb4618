// After each physics step, turns every recorded collision of the registered sensors that was
// fast enough into an impulse and a damage on the sensor's zone.
#pragma once
#include <vector>

#include "entities/humanoid/damage/collision_sensor.h"
#include "entities/humanoid/damage/physics_material_damage_mappings.h"
#include "entities/registry/physics_components_handler.h"

namespace Morn::Entities::Humanoid {

class CollisionSensorHandler : public APhysicsComponentsHandler<CollisionSensorHandler, CollisionSensor> {
  ENGINE_TYPE(CollisionSensorHandler, "Morn.Entities.Humanoid.CollisionSensorHandler",
              Vt::Essentials::InitializationBehaviour<>)

 public:
  struct CollisionDamage {
    float damage = 0.0f;
    engine::Vec2 position;
    engine::Vec2 direction;
    float impulse = 0.0f;
  };

  CollisionSensorHandler();
  CollisionSensorHandler(const CollisionSensorHandler& o);

  int32_t order() const override {
    return Vt::GameSDK::ConsistentPhysics::toOrder(
        Vt::GameSDK::ConsistentPhysics::MornConsistentServicesOrder::Order::CollisionSensor);
  }
  Action updateConsistent() const override { return handle_; }

  void Register(CollisionSensor* sensor) override;
  void Unregister(CollisionSensor* sensor) override;
  void handleSensors();
  // Summed over the contacts; a record without contacts yields nothing (false).
  [[nodiscard]] bool collisionToDamageAndPosition(const engine::Collision2D& collision, CollisionDamage& out) const;

  [[nodiscard]] const std::vector<CollisionSensor*>& sensors() const { return sensors_; }

  float relativeVelocityThresholdSqr = 10.0f;
  // The built-in table when not set by code before the start.
  PhysicsMaterialDamageMappings physicsMaterialDamageMappings;
  bool loadBuiltinMappings = true;

 protected:
  void onEnableEx() override;
  engine::Routine awakeEx() override;

 private:
  std::vector<CollisionSensor*> sensors_;
  std::vector<CollisionSensor*> walk_;
  Action handle_;
};

}  // namespace Morn::Entities::Humanoid
