// Owns the separate, manually stepped physics scene "PhysicScene": each swap loads a fresh
// instance, moves the level and the run-time object owner into it and unloads the old one.
#pragma once
#include <functional>
#include <vector>

#include "engine/async/event.h"
#include "engine/async/task.h"
#include "engine/physics2d/physics_world.h"
#include "engine/scene/scene.h"
#include "framework/singletons/singleton_initialization_behaviour.h"

namespace engine {
class SceneRegistry;
class RigidBody2D;
class SceneObject;
}  // namespace engine

namespace Vt::GameSDK::ConsistentPhysics {

// Where the level's scene file reader meets the physics scene. The scene-loading subsystem
// installs both; without them the level counts as read and the root is found by name.
struct LevelSceneSource {
  // Runs the action once the level's scene file has been read (at once when it already has).
  static inline std::function<void(std::function<void()>)> callOnSceneDeserialized;
  // The object under which the reader builds the level, or null.
  static inline std::function<engine::SceneObject*()> deserializationRootObject;
  static constexpr const char* kDeserializationRootName = "DeserializationRoot";
};

class ConsistentPhysicsScene : public Essentials::SingletonInitializationBehaviour<ConsistentPhysicsScene> {
  ENGINE_TYPE(ConsistentPhysicsScene, "Vt.GameSDK.ConsistentPhysics.ConsistentPhysicsScene",
              Essentials::SingletonInitializationBehaviour<ConsistentPhysicsScene>)

 public:
  static constexpr const char* PhysicSceneName = "PhysicScene";

  static engine::Event<> SceneSwapped;

  static engine::Scene physicsContextScene();
  // The world every simulation query runs against (null before the first swap).
  static engine::PhysicsWorld2D* physicsContextScenePhysics();
  static engine::Scene lastActiveScene();
  static bool duringSceneSwap();

  // Advances exactly the current physics world.
  static void simulate(float fixedDeltaTime);
  // Completes at once when a swap is already running.
  static engine::Task<void> swapScene();
  // None (nullopt) without a valid physics scene.
  static std::optional<std::vector<engine::RigidBody2D*>> getRigidbody2DsInPhysicsScene();

  // Adds the empty scene "PhysicScene" to a build list that lacks it.
  static void registerPhysicScene(engine::SceneRegistry& registry);
  static void resetStatics();

 protected:
  void onEnableEx() override;
};

}  // namespace Vt::GameSDK::ConsistentPhysics
