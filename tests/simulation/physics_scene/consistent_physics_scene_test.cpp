/*
 * Runs scene swaps through real engine frames and checks which scene, physics world and bodies
 * they leave behind. Most tests build their objects first, then add the scene component, which
 * sets off the first swap without a further call, and step the app until that swap has ended. The
 * static queries for scene, world and bodies are compared after this wait, because a swap takes
 * several frames and has no finished result earlier. The fixture counts finished swaps through an
 * event and keeps automatic physics stepping off, so waiting frames don't move the bodies.
 */
#include "simulation/physics_scene/consistent_physics_scene.h"

#include <gtest/gtest.h>

#include "engine/async/task_frames.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "engine/scene/scene_manager.h"
#include "simulation/spawning/global_entity_instantiator.h"
#include "tests/simulation/support/simulation_test.h"

namespace simtest {
namespace {

using Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene;
using Vt::GameSDK::ConsistentPhysics::GlobalEntityInstantiator;

class ConsistentPhysicsSceneTest : public SimulationTest {
 protected:
  void SetUp() override {
    SimulationTest::SetUp();
    engine::physics2d::settings().autoStep = false;
    ConsistentPhysicsScene::SceneSwapped.add([this] { ++swaps; });
  }
  // Leaves `body` pointing at the box's rigid body for later checks. The box starts at height 5
  // with nothing beneath it, so a simulated step shows as a drop in y.
  engine::SceneObject& levelRoot() {
    auto& root = engine::SceneObject::create("DeserializationRoot");
    auto& box = engine::SceneObject::create("box", &root.transform());
    box.transform().setPosition({0.0f, 5.0f, 0.0f});
    body = &box.addComponent<engine::RigidBody2D>();
    box.addComponent<engine::BoxCollider2D>();
    return root;
  }
  void makeSceneComponent() { engine::SceneObject::create("PhysicsScene").addComponent<ConsistentPhysicsScene>(); }
  // Both conditions are needed. Before the first swap no swap may be running yet while the context
  // scene is still invalid, and during a later swap the context scene of the earlier one can still
  // be valid. The result is false when the frames run out, so callers assert on it.
  bool swapDone(int frames = 10) {
    return app().stepUntil([] { return ConsistentPhysicsScene::physicsContextScene().isValid() &&
                                       !ConsistentPhysicsScene::duringSceneSwap(); },
                           frames);
  }
  // Adds each name comparison as 0 or 1, so an old scene that stayed loaded beside the new one
  // would give 2.
  int physicSceneCount() {
    int n = 0;
    for (auto* r : app().sceneManager().loaded()) n += r->name() == "PhysicScene";
    return n;
  }
  int swaps = 0;
  engine::RigidBody2D* body = nullptr;
};

TEST_F(ConsistentPhysicsSceneTest, TheFirstSwapMovesTheLevelAndTheInstantiatorIntoAFreshScene) {
  auto& root = levelRoot();
  // Before the first swap the query gives an empty optional, which is different from a list with
  // no bodies in it.
  EXPECT_FALSE(ConsistentPhysicsScene::getRigidbody2DsInPhysicsScene().has_value());
  makeSceneComponent();
  ASSERT_TRUE(swapDone());
  engine::Scene scene = ConsistentPhysicsScene::physicsContextScene();
  EXPECT_EQ(scene.name(), "PhysicScene");
  EXPECT_FALSE(ConsistentPhysicsScene::lastActiveScene().isValid());
  EXPECT_EQ(root.scene(), scene);
  EXPECT_EQ(GlobalEntityInstantiator::ensureInstance().sceneObject().scene(), scene);
  EXPECT_EQ(ConsistentPhysicsScene::physicsContextScenePhysics(), &engine::PhysicsWorld2D::ofScene(scene));
  EXPECT_EQ(swaps, 1);
  auto bodies = ConsistentPhysicsScene::getRigidbody2DsInPhysicsScene();
  ASSERT_TRUE(bodies.has_value());
  EXPECT_EQ(*bodies, (std::vector<engine::RigidBody2D*>{body}));
}

TEST_F(ConsistentPhysicsSceneTest, ALaterSwapReplacesTheWorldAndUnloadsTheOldScene) {
  auto& root = levelRoot();
  makeSceneComponent();
  ASSERT_TRUE(swapDone());
  engine::Scene first = ConsistentPhysicsScene::physicsContextScene();
  engine::PhysicsWorld2D* firstWorld = ConsistentPhysicsScene::physicsContextScenePhysics();
  // Detaching starts the swap without waiting for it, so the second call arrives while the first
  // is under way. A total of two swaps, one from the component and one from here, shows that the
  // second call added none.
  engine::detach(ConsistentPhysicsScene::swapScene());
  engine::detach(ConsistentPhysicsScene::swapScene());  // the same frame: returns at once
  ASSERT_TRUE(swapDone());
  // Gives the old scene two more frames to unload before the loaded scenes are counted.
  step(2);
  engine::Scene second = ConsistentPhysicsScene::physicsContextScene();
  EXPECT_NE(second, first);
  EXPECT_EQ(ConsistentPhysicsScene::lastActiveScene(), first);
  EXPECT_NE(ConsistentPhysicsScene::physicsContextScenePhysics(), firstWorld);
  EXPECT_EQ(root.scene(), second);
  EXPECT_EQ(physicSceneCount(), 1) << "one new scene loaded, the old one unloaded";
  EXPECT_EQ(swaps, 2);
}

TEST_F(ConsistentPhysicsSceneTest, ASceneWithAnotherNameDoesNotEndTheWait) {
  app().scenes().add("Other", [](engine::SceneBuilder&) {});
  makeSceneComponent();
  // This scene finishes loading while the swap waits for its own one, so a wait that took the next
  // loaded scene, whatever its name, would end with "Other".
  app().sceneManager().loadScene("Other", engine::LoadMode::Additive);
  step(1);
  EXPECT_NE(ConsistentPhysicsScene::physicsContextScene().name(), "Other");
  ASSERT_TRUE(swapDone());
  EXPECT_EQ(ConsistentPhysicsScene::physicsContextScene().name(), "PhysicScene");
}

TEST_F(ConsistentPhysicsSceneTest, SimulateAdvancesOnlyThePhysicsSceneWorld) {
  levelRoot();
  // Created without the level root as parent, so the swap leaves it out of the physics scene.
  auto& outside = engine::SceneObject::create("outside");
  outside.transform().setPosition({10.0f, 5.0f, 0.0f});
  auto& outsideBody = outside.addComponent<engine::RigidBody2D>();
  outside.addComponent<engine::BoxCollider2D>();
  makeSceneComponent();
  ASSERT_TRUE(swapDone());
  const float y = body->position().y;
  // Ten steps of 0.02 s make 0.2 s of falling for the box, while the outside body has to stay at
  // exactly 5.
  for (int i = 0; i < 10; ++i) ConsistentPhysicsScene::simulate(0.02f);
  EXPECT_LT(body->position().y, y);
  EXPECT_FLOAT_EQ(outsideBody.position().y, 5.0f);
}

// The game (or a test) ends while the stepper's start waits for a swap that waits for its
// scene: both waiting tasks are destroyed with the engine, nothing is left behind, and the
// swap's own guard lets the next game swap again.
TEST_F(ConsistentPhysicsSceneTest, AGameEndingMidSwapDestroysTheWaitingTasks) {
  makeLevel();
  setState("SimulateMode");
  ASSERT_TRUE(app().stepUntil([] { return ConsistentPhysicsScene::duringSceneSwap(); }, 5))
      << "the swap waits for its scene";
  // An uninitialized stepper at this point shows that its start is still waiting for the swap.
  ASSERT_FALSE(stepper->isSimulationInitialized());
  EXPECT_GE(engine::unfinishedTaskCount(), 2u) << "the swap and the stepper's start";
  restartApp();
  EXPECT_EQ(engine::unfinishedTaskCount(), 0u);
  EXPECT_FALSE(ConsistentPhysicsScene::duringSceneSwap());
}

}  // namespace
}  // namespace simtest
