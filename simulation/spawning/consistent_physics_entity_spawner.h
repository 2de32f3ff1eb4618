// A simulation service that spawns copies of one template at configured steps of a run,
// spread over a number of steps, and removes its spawns at the next run initialization.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "persistence/serializer/host_serializer.h"
#include "simulation/stepper/consistent_physics_service.h"

namespace Vt::GameSDK::ConsistentPhysics {

class ConsistentPhysicsEntitySpawner : public Essentials::InitializationBehaviour<>, public IConsistentPhysicsService {
  ENGINE_TYPE(ConsistentPhysicsEntitySpawner, "Vt.GameSDK.ConsistentPhysics.ConsistentPhysicsEntitySpawner",
              Essentials::InitializationBehaviour<>)

 public:
  struct ObjectSpawnConfiguration : Serializer::ICustomHostSerialization {
    static constexpr size_t kHostMinBytes = 12;
    int32_t step = 0;
    int32_t count = 0;
    int32_t distribution = 0;
    ObjectSpawnConfiguration() = default;
    ObjectSpawnConfiguration(int32_t s, int32_t c, int32_t d) : step(s), count(c), distribution(d) {}
    void serialize(Serializer::HostSerializer& serializer) const override;
    void deserialize(Serializer::HostSerializer& serializer) override;
  };

  // How many objects a configuration spawns in `currentStep`, with d = max(distribution, 1).
  static int32_t spawnCount(int32_t currentStep, const ObjectSpawnConfiguration& config, int32_t d);

  ConsistentPhysicsEntitySpawner();
  ConsistentPhysicsEntitySpawner(const ConsistentPhysicsEntitySpawner& o);

  // Authored; the template must carry an IFlippable component.
  engine::Ref<engine::SceneObject> prefab;
  bool flipped = false;
  std::vector<ObjectSpawnConfiguration> staticObjectSpawnSettings;

  const std::vector<engine::Ref<engine::SceneObject>>& spawned() const { return spawnedObjects; }

  int32_t order() const override { return toOrder(IConsistentPhysicsServiceOrder::EntitySpawner); }
  Action initializeSimulation() const override { return cleanup_; }
  Action beforePhysics2D() const override { return spawn_; }

  void cleanup();
  void spawnBeforePhysics();

 protected:
  void onEnableEx() override;
  void onDisableEx() override;

 private:
  void spawnOne();
  std::vector<engine::Ref<engine::SceneObject>> spawnedObjects;
  Action cleanup_;
  Action spawn_;
};

}  // namespace Vt::GameSDK::ConsistentPhysics
