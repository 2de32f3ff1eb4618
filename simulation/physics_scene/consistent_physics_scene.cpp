#include "simulation/physics_scene/consistent_physics_scene.h"

#include "engine/base/log.h"
#include "engine/base/scope_guard.h"
#include "engine/base/static_reset.h"
#include "engine/core/scene_object.h"
#include "engine/loop/engine.h"
#include "engine/physics2d/physics_world.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_registry.h"
#include "simulation/spawning/global_entity_instantiator.h"

namespace Vt::GameSDK::ConsistentPhysics {

engine::Event<> ConsistentPhysicsScene::SceneSwapped;

namespace {

struct Statics {
  engine::Scene physicsContextScene;
  engine::PhysicsWorld2D* physicsContextScenePhysics = nullptr;
  // The scene that owns that world: the world dies with it, so it is handed out only while
  // the scene is loaded (a single load of another scene unloads it behind our back).
  engine::Scene physicsWorldScene;
  engine::Scene lastActiveScene;
  bool duringSceneSwap = false;
  engine::Ref<engine::SceneObject> deserializationRoot;
};
Statics& statics() {
  static Statics s;
  return s;
}
const engine::StaticResetEntry resetEntry{"Vt.GameSDK.ConsistentPhysics.ConsistentPhysicsScene",
                                          [] { ConsistentPhysicsScene::resetStatics(); }};

engine::SceneObject* deserializationRoot() {
  if (LevelSceneSource::deserializationRootObject) return LevelSceneSource::deserializationRootObject();
  // Looked up by name and remembered, never created.
  auto& s = statics();
  if (!s.deserializationRoot) {
    if (engine::SceneObject* found = engine::SceneObject::find(LevelSceneSource::kDeserializationRootName))
      s.deserializationRoot = engine::Ref<engine::SceneObject>(found);
  }
  return s.deserializationRoot.get();
}

}  // namespace

void ConsistentPhysicsScene::resetStatics() {
  statics() = Statics{};
  SceneSwapped.clear();
}

engine::Scene ConsistentPhysicsScene::physicsContextScene() { return statics().physicsContextScene; }
engine::PhysicsWorld2D* ConsistentPhysicsScene::physicsContextScenePhysics() {
  auto& s = statics();
  if (s.physicsContextScenePhysics && !s.physicsWorldScene.isLoaded()) {
    s.physicsContextScenePhysics = nullptr;
    s.physicsWorldScene = engine::Scene();
  }
  return s.physicsContextScenePhysics;
}
engine::Scene ConsistentPhysicsScene::lastActiveScene() { return statics().lastActiveScene; }
bool ConsistentPhysicsScene::duringSceneSwap() { return statics().duringSceneSwap; }

void ConsistentPhysicsScene::simulate(float fixedDeltaTime) {
  if (engine::PhysicsWorld2D* world = physicsContextScenePhysics()) world->simulate(fixedDeltaTime);
}

void ConsistentPhysicsScene::registerPhysicScene(engine::SceneRegistry& registry) {
  if (!registry.find(PhysicSceneName)) registry.add(PhysicSceneName, [](engine::SceneBuilder&) {});
}

engine::Task<void> ConsistentPhysicsScene::swapScene() {
  auto& s = statics();
  if (s.duringSceneSwap) co_return;
  s.duringSceneSwap = true;
  // A failed swap must not block every later one.
  engine::ScopeGuard clearOnExit([] { statics().duringSceneSwap = false; });
  // Until it moves below, the level's root lies in the default world. Were that world stepped
  // meanwhile, how far the survivors settle before the run would depend on how many fixed
  // steps the loading frames took (one in a headless check, several after a slow frame in a
  // window), and a bridge at its limit would hold in one and break in the other.
  engine::physics2d::Settings& physics = engine::physics2d::settings();
  const bool autoStep = physics.autoStep;
  physics.autoStep = false;
  engine::ScopeGuard resumeDefaultWorld([&physics, autoStep] { physics.autoStep = autoStep; });
  s.lastActiveScene = s.physicsContextScene;
  s.physicsContextScene = engine::Scene();

  engine::Engine& eng = engine::Engine::instance();
  registerPhysicScene(eng.sceneRegistry());
  auto token = std::make_shared<engine::EventToken>();
  *token = eng.scenes().sceneLoaded.add([token](engine::Scene scene, engine::LoadMode) {
    if (scene.name() != PhysicSceneName) return;
    engine::Engine::instance().scenes().sceneLoaded.remove(*token);
    statics().physicsContextScene = scene;
    statics().physicsContextScenePhysics = &engine::PhysicsWorld2D::ofScene(scene);
    statics().physicsWorldScene = scene;
  });
  eng.scenes().loadScene(PhysicSceneName, engine::LoadMode::Additive, engine::LocalPhysics::Physics2D);
  while (!statics().physicsContextScene.isValid()) co_await engine::nextFrame();

  engine::Scene target = statics().physicsContextScene;
  if (engine::SceneObject* root = deserializationRoot()) {
    if (root->transform().parent() == nullptr)
      eng.scenes().moveToScene(*root, target);
    else
      engine::Log::warning("[ConsistentPhysicsScene] The deserialization root is not a root object; left in place.", root);
  }
  GlobalEntityInstantiator::setInstantiationScene(target);
  engine::Scene last = statics().lastActiveScene;
  if (last.isValid() && last.isLoaded()) (void)eng.scenes().unloadSceneAsync(last);
  statics().duringSceneSwap = false;
  SceneSwapped();
}

std::optional<std::vector<engine::RigidBody2D*>> ConsistentPhysicsScene::getRigidbody2DsInPhysicsScene() {
  engine::Scene scene = statics().physicsContextScene;
  if (!scene.isValid()) return std::nullopt;
  std::vector<engine::RigidBody2D*> out;
  for (engine::RigidBody2D* b : engine::findObjectsOfType<engine::RigidBody2D>(true))
    if (b->sceneObject().scene() == scene) out.push_back(b);
  return out;
}

void ConsistentPhysicsScene::onEnableEx() {
  Essentials::SingletonInitializationBehaviour<ConsistentPhysicsScene>::onEnableEx();
  auto swap = [] { engine::detach(swapScene()); };
  if (LevelSceneSource::callOnSceneDeserialized)
    LevelSceneSource::callOnSceneDeserialized(swap);
  else
    swap();
}

}  // namespace Vt::GameSDK::ConsistentPhysics
