// Releases copies of one humanoid template at its own position while the simulation runs:
// at configured steps, in configured numbers, optionally spread over several steps. What it
// spawns depends on the step number alone, so a restarted run spawns the same again.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "entities/humanoid/humanoid_start_configuration.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "persistence/serializer/host_serializer.h"
#include "simulation/stepper/consistent_physics_service.h"

namespace Morn::Entities::Humanoid {

class HumanoidSpawner : public Vt::Essentials::InitializationBehaviour<>,
                        public Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsService {
  ENGINE_TYPE(HumanoidSpawner, "Morn.Entities.Humanoid.HumanoidSpawner", Vt::Essentials::InitializationBehaviour<>)

 public:
  static constexpr const char* kParentGroup = "SpawnedHumanoids";

  // Saved as 37 bytes: step, count, distribution (int32 each), then the start configuration.
  class SpawnConfiguration final : public Vt::Serializer::ICustomHostSerialization {
   public:
    SpawnConfiguration() = default;
    SpawnConfiguration(int32_t step, int32_t count, int32_t distribution,
                       PhysicsEntity_Humanoid_StartConfiguration start)
        : _step(step), _count(count), _distribution(distribution), _humanoidStartConfiguration(start) {}
    [[nodiscard]] int32_t step() const { return _step; }
    [[nodiscard]] int32_t count() const { return _count; }
    // Values below 1 count as 1.
    [[nodiscard]] int32_t distribution() const { return _distribution; }
    [[nodiscard]] const PhysicsEntity_Humanoid_StartConfiguration& humanoidStartConfiguration() const {
      return _humanoidStartConfiguration;
    }
    void serialize(Vt::Serializer::HostSerializer& s) const override;
    void deserialize(Vt::Serializer::HostSerializer& s) override;

   private:
    int32_t _step = 0;
    int32_t _count = 0;
    int32_t _distribution = 0;
    PhysicsEntity_Humanoid_StartConfiguration _humanoidStartConfiguration;
  };

  static void reflect(engine::TypeBuilder<HumanoidSpawner>& t);
  static void registerSceneMembers();

  HumanoidSpawner();
  HumanoidSpawner(const HumanoidSpawner& o);

  int32_t order() const override {
    return Vt::GameSDK::ConsistentPhysics::toOrder(Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsServiceOrder::EntitySpawner);
  }
  Action beforePhysics2D() const override { return spawn_; }

  void spawnBeforePhysics();
  // How many of the configuration are due in step `step` (0 outside its window).
  [[nodiscard]] static int32_t getSpawnCount(int32_t step, const SpawnConfiguration& configuration);
  void spawn(int32_t count, const SpawnConfiguration& configuration);

  engine::Ref<engine::SceneObject> prefab;
  std::vector<SpawnConfiguration> spawnConfigurations;

 protected:
  void onEnableEx() override;
  void onDisableEx() override;

 private:
  std::vector<engine::SceneObject*> currentInstances_;
  Action spawn_;
};

}  // namespace Morn::Entities::Humanoid
