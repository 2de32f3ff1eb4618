// An object spawned while a component is enabled: it appears under the parent, outlives the
// disabling until the destruction pass after the next physics step, and leaves with every other
// run-time object when the run stops or restarts, so each run starts without it.
#include <gtest/gtest.h>

#include "entities/timers/consistent_destroy_in_seconds_handler.h"
#include "entities/visuals/spawn_prefab_on_enable.h"
#include "framework/objects/scene_object_helper.h"
#include "tests/entities/support/level_props_test.h"

namespace enttest {
namespace {

using Morn::Entities::ConsistentDestroyInSecondsHandler;
using Morn::Entities::Visuals::SpawnPrefabOnEnable;

class SpawnPrefabOnEnableTest : public LevelPropsTest {
 protected:
  // A spawner under the level root (disabled) and its template outside it.
  SpawnPrefabOnEnable& spawner() {
    engine::SceneObject& templ = engine::SceneObject::create("Sparks", services());
    templ.setActive(false);
    engine::SceneObject& o = engine::SceneObject::create("Lamp", levelParent());
    auto& s = o.addComponent<SpawnPrefabOnEnable>();
    s.setEnabled(false);
    s.prefab = &templ;
    s.parent = &o.transform();
    step(2);
    drain();
    return s;
  }
  void enable(SpawnPrefabOnEnable& s, bool on) {
    s.setEnabled(on);
    step();
    drain();
  }
  static bool gone(const engine::Ref<engine::SceneObject>& o) { return !o || o->isPendingDestroy(); }
};

TEST_F(SpawnPrefabOnEnableTest, DisablingRemovesTheInstanceInTheNextDestructionPassNotAtOnce) {
  makeEntityLevel();
  auto& handler = service<ConsistentDestroyInSecondsHandler>("Destroyer");
  run();
  SpawnPrefabOnEnable& s = spawner();
  EXPECT_EQ(s.instance(), nullptr);
  EXPECT_TRUE(s.isDestroyed());

  enable(s, true);
  ASSERT_NE(s.instance(), nullptr);
  engine::Ref<engine::SceneObject> first = s.instance();
  EXPECT_EQ(first->transform().parent(), &s.sceneObject().transform());
  EXPECT_TRUE(first->activeSelf()) << "always activated, though the template is inactive";
  EXPECT_EQ(handler.consistentDestroyables().size(), 1u);
  steps(3);
  EXPECT_FALSE(gone(first)) << "no lifetime: it stays while the spawner is enabled";

  s.setEnabled(false);
  EXPECT_TRUE(s.requiresImmediateDestruction());
  EXPECT_FALSE(gone(first)) << "not at once";
  steps(1);
  EXPECT_TRUE(gone(first));
  EXPECT_TRUE(handler.consistentDestroyables().empty());

  // Enabled again: a fresh instance; enabled again before the pass took the old one, the old
  // one goes at once instead of being left behind.
  enable(s, true);
  engine::Ref<engine::SceneObject> second = s.instance();
  ASSERT_TRUE(second);
  EXPECT_NE(second.get(), first.get());
  s.setEnabled(false);
  enable(s, true);
  EXPECT_TRUE(gone(second));
  ASSERT_NE(s.instance(), nullptr);
  EXPECT_FALSE(s.requiresImmediateDestruction());
  EXPECT_EQ(handler.consistentDestroyables().size(), 1u);
}

TEST_F(SpawnPrefabOnEnableTest, EveryRunStartsWithoutTheInstanceAndSpawnsItTheSameWay) {
  makeEntityLevel();
  auto& handler = service<ConsistentDestroyInSecondsHandler>("Destroyer");
  run();
  SpawnPrefabOnEnable& s = spawner();
  enable(s, true);
  engine::Ref<engine::SceneObject> inFirstRun = s.instance();
  ASSERT_TRUE(inFirstRun);
  const std::string name = inFirstRun->name();

  restart();
  EXPECT_TRUE(gone(inFirstRun)) << "snapshot 0 has no instance";
  EXPECT_TRUE(s.isDestroyed());
  EXPECT_TRUE(handler.consistentDestroyables().empty());

  // The same action in the new run gives the same object again.
  enable(s, false);
  enable(s, true);
  engine::Ref<engine::SceneObject> inSecondRun = s.instance();
  ASSERT_TRUE(inSecondRun);
  EXPECT_EQ(inSecondRun->name(), name);

  setState("BuildMode");
  app().stepUntil([&] { return stepper->currentSimulationState() == simtest::State::Stopped; }, 20);
  EXPECT_TRUE(gone(inSecondRun)) << "stopping the run takes it too";
  EXPECT_TRUE(handler.consistentDestroyables().empty());
}

TEST_F(SpawnPrefabOnEnableTest, ASpawnerThatGoesLeavesTheHandlerAndWithoutATemplateSpawnsNothing) {
  makeEntityLevel();
  auto& handler = service<ConsistentDestroyInSecondsHandler>("Destroyer");
  run();
  SpawnPrefabOnEnable& s = spawner();
  enable(s, true);
  ASSERT_EQ(handler.consistentDestroyables().size(), 1u);
  engine::Ref<engine::SceneObject> made = s.instance();
  Vt::Essentials::SceneObjectHelper::destroy(s.sceneObject());
  step();
  EXPECT_TRUE(handler.consistentDestroyables().empty()) << "no pointer to a destroyed spawner is kept";
  steps(2);  // passes over the list run without it

  SpawnPrefabOnEnable& bare = spawner();
  bare.prefab = nullptr;
  enable(bare, true);
  EXPECT_EQ(bare.instance(), nullptr);
  EXPECT_TRUE(handler.consistentDestroyables().empty());
}

}  // namespace
}  // namespace enttest
