/*
 * Checks how run-time copies of a template object are named, placed, activated, grouped and
 * destroyed, and how a spawner makes such copies at chosen physics steps. Copies go under named
 * parent groups, which hang below one instantiator object; the tests judge the grouping by
 * counting that object's children. The first fixture supplies a marked template, and the spawner
 * fixture builds on it by playing a whole run and recording how many objects each step added.
 * Tests that involve a run need a level before the state changes, and then wait until stepping has
 * begun.
 */
#include "simulation/spawning/global_entity_instantiator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/instantiate.h"
#include "simulation/spawning/consistent_physics_entity_spawner.h"
#include "simulation/spawning/flippable.h"
#include "tests/simulation/support/simulation_test.h"

namespace simtest {
namespace {

using Vt::GameSDK::ConsistentPhysics::ActivationType;
using Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsEntitySpawner;
using Vt::GameSDK::ConsistentPhysics::GlobalEntityInstantiator;
using Vt::GameSDK::ConsistentPhysics::IFlippable;
using Vt::GameSDK::ConsistentPhysics::InstantiateSettings;
using Strings = std::vector<std::string>;

// Stands in for a flippable game object: it stores the flag it was given, so a test can read back
// from a copy whether the spawner passed on its own facing.
class FlipMarker : public engine::HostBehaviour, public IFlippable {
  ENGINE_TYPE(FlipMarker, "Tests.FlipMarker", engine::HostBehaviour)

 public:
  bool flippedValue = false;
  bool flipped() const override { return flippedValue; }
  void setFlipped(bool f) override { flippedValue = f; }
};

class GlobalEntityInstantiatorTest : public SimulationTest {
 protected:
  void SetUp() override {
    SimulationTest::SetUp();
    // Registers the marker type with this test's app before makeTemplate adds it to an object.
    app().types().add<FlipMarker>();
  }
  // A detached template object (inactive copies are made from it).
  engine::SceneObject& makeTemplate(const std::string& name, bool active = true) {
    auto& t = engine::SceneObject::create(name);
    t.addComponent<FlipMarker>();
    // The position is deliberately not zero, so a copy that kept the template's placement can be
    // told from one that was put at the origin.
    t.transform().setLocalPosition({5.0f, 6.0f, 0.0f});
    t.setActive(active);
    return t;
  }
  // Counts parent groups, not copies: two objects in "Effects" give 1.
  static int childCount() { return GlobalEntityInstantiator::ensureInstance().transform().childCount(); }
};

TEST_F(GlobalEntityInstantiatorTest, OneParentGroupPerNameRecreatedAfterItWasDestroyed) {
  auto& t = makeTemplate("Bolt");
  auto& a = GlobalEntityInstantiator::instantiateObject(t, "Effects");
  auto& b = GlobalEntityInstantiator::instantiateObject(t, "Effects");
  EXPECT_EQ(childCount(), 1);
  EXPECT_EQ(a.transform().parent(), b.transform().parent());
  EXPECT_EQ(a.transform().parent()->sceneObject().name(), "Effects");
  // Without a name in the settings, a copy gets the template's name with a degree sign in front. A
  // name given in the settings is used unchanged, as the placement test shows.
  EXPECT_EQ(a.name(), "\u00b0Bolt");
  EXPECT_EQ(GlobalEntityInstantiator::ensureInstance().sceneObject().name(), "GlobalEntityInstantiator");

  GlobalEntityInstantiator::destroyObjectsImmediate();
  EXPECT_EQ(childCount(), 0);
  EXPECT_TRUE(GlobalEntityInstantiator::parentGroups().empty());
  // Asks for the same group name after the wipe. A group remembered from before would refer to a
  // destroyed object, so a new one has to appear under the instantiator.
  GlobalEntityInstantiator::instantiateObject(t, "Effects");
  EXPECT_EQ(childCount(), 1);
}

TEST_F(GlobalEntityInstantiatorTest, DestroyingByNameTakesOnlyThatGroupAndUnknownNamesNothing) {
  auto& t = makeTemplate("Bolt");
  GlobalEntityInstantiator::instantiateObject(t, "GhostVidade");
  GlobalEntityInstantiator::instantiateObject(t, "Joints");
  // An unknown name must neither remove a group nor add one, so both existing groups are still
  // counted.
  GlobalEntityInstantiator::destroyObjectsImmediate("Nope");
  EXPECT_EQ(childCount(), 2);
  GlobalEntityInstantiator::destroyObjectsImmediate("GhostVidade");
  EXPECT_EQ(childCount(), 1);
  EXPECT_EQ(GlobalEntityInstantiator::parentGroups().count("GhostVidade"), 0u);
  EXPECT_EQ(GlobalEntityInstantiator::parentGroups().count("Joints"), 1u);
}

TEST_F(GlobalEntityInstantiatorTest, ActivationFollowsTheTypeAndTheTemplateKeepsItsFlag) {
  struct Case {
    bool templateActive;
    ActivationType activation;
    bool instanceActive;
  };
  // Covers both template flags with each of the three activation types. The template's flag
  // decides the result only for OnlyIfPrefabIsActive; the other two types override it in both
  // directions.
  const std::vector<Case> cases{{true, ActivationType::AlwaysActivate, true},
                                {true, ActivationType::OnlyIfPrefabIsActive, true},
                                {true, ActivationType::AlwaysDeactivate, false},
                                {false, ActivationType::AlwaysActivate, true},
                                {false, ActivationType::OnlyIfPrefabIsActive, false},
                                {false, ActivationType::AlwaysDeactivate, false}};
  for (const Case& c : cases) {
    auto& t = makeTemplate("T", c.templateActive);
    InstantiateSettings s;
    s.activation = c.activation;
    auto& copy = GlobalEntityInstantiator::instantiateObject(t, "SpawnedObjects", s);
    EXPECT_EQ(copy.activeSelf(), c.instanceActive) << int(c.activation) << " template " << c.templateActive;
    // Checked after the copy is made, because a template left with a changed flag would alter
    // later copies that follow it.
    EXPECT_EQ(t.activeSelf(), c.templateActive);
  }
}

TEST_F(GlobalEntityInstantiatorTest, PlacementNameAndScale) {
  auto& t = makeTemplate("T");
  InstantiateSettings at;
  at.localPosition = engine::Vec3(1.0f, 2.0f, 0.0f);
  EXPECT_EQ(GlobalEntityInstantiator::instantiateObject(t, "P", at).transform().localPosition(), engine::Vec3(1, 2, 0));
  // Gives a rotation but no position. The position then becomes zero instead of the template's (5,
  // 6, 0), so giving either one replaces the template's whole placement.
  InstantiateSettings rotated;
  rotated.localRotation = engine::Quat::euler({0.0f, 0.0f, 90.0f});
  rotated.name = "Named";
  rotated.localScale = engine::Vec3(2.0f, 2.0f, 2.0f);
  auto& r = GlobalEntityInstantiator::instantiateObject(t, "P", rotated);
  EXPECT_EQ(r.transform().localPosition(), engine::Vec3(0, 0, 0));
  EXPECT_NEAR(r.transform().localEulerAngles().z, 90.0f, 1e-3f);
  EXPECT_EQ(r.name(), "Named");
  EXPECT_EQ(r.transform().localScale(), engine::Vec3(2, 2, 2));
  EXPECT_EQ(GlobalEntityInstantiator::instantiateObject(t, "P").transform().localPosition(), engine::Vec3(5, 6, 0))
      << "neither given: the template's own placement";
}

TEST_F(GlobalEntityInstantiatorTest, QueuedDestructionHappensOnceAtTheEndOfTheStep) {
  makeLevel();
  GlobalEntityInstantiator::ensureInstance();
  Strings journal;
  JournalService early("early", 998, &journal);
  early.hasInit = false;
  auto& t = makeTemplate("T");
  // The reference turns false once its object is destroyed, which lets the test ask about the
  // victim without touching a dead object.
  engine::Ref<engine::SceneObject> victim;
  bool aliveInService = false;
  early.onBefore = [&] {
    if (PhysicsStepper::step() == 0) {
      victim = &GlobalEntityInstantiator::instantiateObject(t, "Effects");
      GlobalEntityInstantiator::destroyConsistent(*victim);
      // The second request for the same object must not add another entry, so the queue still
      // holds 1 and the object is destroyed once.
      GlobalEntityInstantiator::destroyConsistent(*victim);
      EXPECT_EQ(GlobalEntityInstantiator::queuedCount(), 1u);
    }
  };
  early.onUpdate = [&] {
    // Looks at the victim in a later phase of the same step that queued it. The step check keeps a
    // later step from overwriting the answer.
    if (PhysicsStepper::step() == 0) aliveInService = static_cast<bool>(victim);
  };
  PhysicsStepper::registerConsistentService(&early);
  setState("SimulateMode");
  ASSERT_TRUE(runUntilStepping());
  step(1);
  EXPECT_TRUE(aliveInService) << "services below 999 still see it";
  EXPECT_FALSE(victim);
  EXPECT_EQ(GlobalEntityInstantiator::queuedCount(), 0u);
}

TEST_F(GlobalEntityInstantiatorTest, RunBoundariesWipeEveryRunTimeObject) {
  makeLevel();
  auto& t = makeTemplate("T");
  // Made before the run starts, so the first wipe has something to remove; the object made at
  // "Links" below does the same for the return to build mode.
  GlobalEntityInstantiator::instantiateObject(t, "Joints");
  setState("SimulateMode");
  step(1);  // PreInitialize
  EXPECT_EQ(childCount(), 0);
  ASSERT_TRUE(runUntilStepping());
  GlobalEntityInstantiator::instantiateObject(t, "Links");
  EXPECT_EQ(childCount(), 1);
  setState("BuildMode");
  EXPECT_EQ(childCount(), 0);
  EXPECT_TRUE(GlobalEntityInstantiator::parentGroups().empty());
}

// Plays a run with one spawner and compares spawns per step with an expected list. The spawner
// pointer is null until run() has been called, so tests call that first.
class SpawnerTest : public GlobalEntityInstantiatorTest {
 protected:
  // Spawns per step over steps 0..frames-1 of a run.
  std::vector<int> run(std::vector<ConsistentPhysicsEntitySpawner::ObjectSpawnConfiguration> settings, int frames) {
    makeLevel();
    auto& t = makeTemplate("Zombie", false);
    auto& o = engine::SceneObject::create("Spawner");
    // Kept inactive while the prefab, facing and configurations are filled in, so the spawner is
    // fully set up by the time it becomes active.
    o.setActive(false);
    o.transform().setPosition({3.0f, 4.0f, 0.0f});
    spawner = &o.addComponent<ConsistentPhysicsEntitySpawner>();
    spawner->prefab = &t;
    spawner->flipped = true;
    spawner->staticObjectSpawnSettings = std::move(settings);
    o.setActive(true);
    step(2);
    setState("SimulateMode");
    // A non-fatal check is needed here because gtest's fatal assertions can't be used in a
    // function that returns a value.
    EXPECT_TRUE(runUntilStepping());
    std::vector<int> out;
    for (int i = 0; i < frames; ++i) {
      std::size_t before = spawner->spawned().size();
      step(1);
      // Takes the growth of the spawned list over one step. The first entry belongs to step 0, so
      // the index in the result is the step number.
      out.push_back(static_cast<int>(spawner->spawned().size() - before));
    }
    return out;
  }
  // Builds the expected list from (step, count) pairs and leaves the other steps at zero: at(3,
  // {{1, 1}}) gives {0, 1, 0}.
  static std::vector<int> at(int frames, std::vector<std::pair<int, int>> hits) {
    std::vector<int> v(frames, 0);
    for (auto [i, n] : hits) v[i] = n;
    return v;
  }
  ConsistentPhysicsEntitySpawner* spawner = nullptr;
};

TEST_F(SpawnerTest, SpreadsFewerSpawnsThanStepsEvenlyOverTheWindow) {
  // Three spawns over the ten steps 10 to 19 lie 10/3 steps apart, at offsets 0, 3.33 and 6.67.
  // Rounded up to whole steps these are 0, 4 and 7, hence steps 10, 14 and 17. The 22 frames also
  // cover the quiet steps before and after the window.
  EXPECT_EQ(run({{10, 3, 10}}, 22), at(22, {{10, 1}, {14, 1}, {17, 1}}));
}

TEST_F(SpawnerTest, SpawnCountTable) {
  using Config = ConsistentPhysicsEntitySpawner::ObjectSpawnConfiguration;
  struct Case {
    Config config;
    std::vector<int> perWindowStep;
  };
  // Each row is {step, count, distribution} and the spawns for each step of the window. Counts at
  // or above the window length are divided without the remainder, so 5 over 2 gives 2 and 2.
  // Smaller counts are spread, so 2 over 4 gives 1, 0, 1, 0. A zero or negative count spawns
  // nothing.
  const std::vector<Case> cases{{{0, 4, 2}, {2, 2}}, {{0, 5, 2}, {2, 2}}, {{0, 3, 0}, {3}}, {{0, 3, 1}, {3}},
                                {{0, 0, 3}, {0, 0, 0}}, {{0, -2, 1}, {0}}, {{0, 2, 4}, {1, 0, 1, 0}}};
  for (const Case& c : cases) {
    // A distribution below 1 still has a window of one step, so 3 over 0 puts all three spawns in
    // that step.
    const int32_t d = std::max(c.config.distribution, 1);
    std::vector<int> got;
    for (int32_t k = 0; k < d; ++k) got.push_back(ConsistentPhysicsEntitySpawner::spawnCount(k, c.config, d));
    EXPECT_EQ(got, c.perWindowStep) << c.config.count << " over " << c.config.distribution;
  }
}

TEST_F(SpawnerTest, ASpawnLandsAtTheSpawnerFacingAsConfiguredAndARestartRemovesIt) {
  EXPECT_EQ(run({{1, 1, 1}}, 3), at(3, {{1, 1}}));
  ASSERT_EQ(spawner->spawned().size(), 1u);
  engine::Ref<engine::SceneObject> spawn = spawner->spawned()[0];
  ASSERT_TRUE(spawn);
  EXPECT_EQ(spawn->transform().position(), engine::Vec3(3.0f, 4.0f, 0.0f));
  // The template was made inactive, so an active copy shows that the spawner activates what it
  // spawns.
  EXPECT_TRUE(spawn->activeSelf());
  EXPECT_TRUE(spawn->getComponent<FlipMarker>()->flippedValue);
  EXPECT_EQ(spawn->transform().parent()->sceneObject().name(), "SpawnedObjects");
  setState("SimulateMode");  // restart
  ASSERT_TRUE(runUntilStepping());
  // The restart destroys the object itself and also empties the spawner's list, so no entry from
  // the previous run is left behind.
  EXPECT_FALSE(spawn);
  EXPECT_TRUE(spawner->spawned().empty());
}

TEST_F(SpawnerTest, ConfigurationsEncodeAsThreeLittleEndianInts) {
  ConsistentPhysicsEntitySpawner::ObjectSpawnConfiguration c{10, 3, -1};
  Vt::Serializer::HostSerializer s;
  Vt::Serializer::HostSerializer::serialize(s, c);
  // The fields follow each other as step, count and distribution, four bytes each with the lowest
  // byte first. The -1 becomes four 0xff bytes, which also covers the sign on the way back.
  EXPECT_EQ(s.byteArray(), (std::vector<uint8_t>{10, 0, 0, 0, 3, 0, 0, 0, 0xff, 0xff, 0xff, 0xff}));
  auto back = Vt::Serializer::HostSerializer::deserialize<ConsistentPhysicsEntitySpawner::ObjectSpawnConfiguration>(s, true);
  EXPECT_EQ(back.step, 10);
  EXPECT_EQ(back.count, 3);
  EXPECT_EQ(back.distribution, -1);
}

}  // namespace
}  // namespace simtest
