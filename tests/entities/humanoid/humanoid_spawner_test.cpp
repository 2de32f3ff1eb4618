// The humanoid spawner: how many are due in which step, the saved form of a configuration,
// and copies released during a run with their start configuration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entities/humanoid/spawner/humanoid_spawner.h"
#include "simulation/spawning/global_entity_instantiator.h"
#include "tests/entities/support/combat_test.h"

namespace enttest {
namespace {

using Config = HumanoidSpawner::SpawnConfiguration;

// Steps are counted from zero, and a configuration is three numbers in order: first step, number
// of copies, and the number of steps they are spread over. A distribution of 0 still releases the
// copy in the first step.
TEST(HumanoidSpawnCount, CountsPerStepOfTheWindow) {
  struct Case {
    const char* name;
    Config config;
    // The index is the step number, so the zeros before and after the window are checked as well:
    // nothing may come early, late or twice.
    std::vector<int> perStep;  // steps 0..n-1
  };
  // With at least as many copies as steps, each step gets the whole quotient: 5 over 2 gives 2 and
  // 2, and the fifth never appears. With fewer copies than steps, the expected steps match copy i
  // at offset i * distribution / count, rounded up: 3 over 10 gives 0, 4 (from 3.33) and 7 (from
  // 6.67).
  const std::vector<Case> cases = {
      {"step 10, one, no distribution", {10, 1, 0, {}}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
      {"four over two steps", {0, 4, 2, {}}, {2, 2, 0, 0}},
      {"five over two drops the remainder", {0, 5, 2, {}}, {2, 2, 0}},
      {"two over five steps", {3, 2, 5, {}}, {0, 0, 0, 1, 0, 0, 1, 0, 0, 0}},
      {"three over ten steps", {0, 3, 10, {}}, {1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0}},
      {"none", {0, 0, 3, {}}, {0, 0, 0}},
      {"negative", {0, -2, 1, {}}, {0, 0}},
  };
  for (const Case& c : cases)
    for (std::size_t s = 0; s < c.perStep.size(); ++s)
      EXPECT_EQ(HumanoidSpawner::getSpawnCount(static_cast<int32_t>(s), c.config), c.perStep[s])
          << c.name << ", step " << s;
}

TEST(HumanoidSpawnConfiguration, SavedAs37BytesAndReadBack) {
  const Config c{7, 3, 2, {PhysicsSetup::Ragdoll, Intent::Falling, 10.0f, -5.0f, {1.5f, -2.0f}, true}};
  Vt::Serializer::HostSerializer s;
  c.serialize(s);
  // Three 4-byte integers, two 4-byte enums, two floats, a vector of two floats and a 1-byte flag
  // add up to 12 + 8 + 8 + 8 + 1 = 37. A new or resized field changes this number and with it the
  // saved form.
  EXPECT_EQ(s.byteArray().size(), 37u);
  Vt::Serializer::HostSerializer r(s.byteArray());
  Config back;
  back.deserialize(r);
  EXPECT_EQ(back.step(), 7);
  EXPECT_EQ(back.count(), 3);
  EXPECT_EQ(back.distribution(), 2);
  EXPECT_EQ(back.humanoidStartConfiguration().physicsSetup(), PhysicsSetup::Ragdoll);
  EXPECT_EQ(back.humanoidStartConfiguration().intent(), Intent::Falling);
  EXPECT_TRUE(back.humanoidStartConfiguration().flipped());
  EXPECT_FLOAT_EQ(back.humanoidStartConfiguration().velocity().y, -2.0f);
}

class HumanoidSpawnerTest : public CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    app().types().add<HumanoidSpawner>();
  }
};

TEST_F(HumanoidSpawnerTest, CopiesAreReleasedInTheirStepsWithTheirStartConfiguration) {
  makeEntityLevel();
  combatServices();
  box({0.0f, -0.5f}, {40.0f, 1.0f}, engine::RigidbodyType2D::Static);
  FighterParts templ = fighter("ZombieTemplate", 0.0f, 0.0f, {.zombie = true});
  // Switched off, the template is only a source for copies. Were it left active, it could be
  // counted among the fighters, and the first two steps would not be empty.
  templ.humanoid->sceneObject().setActive(false);
  fighters.clear();

  engine::SceneObject& o = root("Spawner");
  // The spawner stays inactive until its prefab and configurations are set, so activation finds it
  // complete.
  o.setActive(false);
  o.transform().setPosition({4.0f, 0.0f, 0.0f});
  HumanoidSpawner& spawner = o.addComponent<HumanoidSpawner>();
  spawner.prefab = &templ.humanoid->sceneObject();
  // Both windows open in step 2. The first gives 4 / 2 = 2 copies in steps 2 and 3, the second its
  // single one in step 2, so the totals are 3 and then 5.
  spawner.spawnConfigurations = {
      {2, 4, 2, {PhysicsSetup::Capsule, Intent::Upright, 0, 0, {}, true}},
      {2, 1, 1, {PhysicsSetup::Ragdoll, Intent::Upright, 0, 0, {}, false}},
  };
  o.setActive(true);
  step();
  drain();

  run();
  std::vector<std::vector<std::string>> byStep;
  steps(5, [&] {
    std::vector<std::string> states;
    for (Morn::Entities::PhysicsEntity_Base* e : registry->entities())
      if (auto* h = dynamic_cast<Fighter*>(e))
        states.push_back(h->humanoidState().toString() + (h->flipped() ? " flipped" : ""));
    byStep.push_back(states);
  });
  // After step 2 (the third step): two flipped upright ones from the first, then the ragdoll
  // of the second configuration in list order; after step 3 two more of the first.
  ASSERT_EQ(byStep.size(), 5u);
  EXPECT_TRUE(byStep[0].empty() && byStep[1].empty()) << byStep[1].size();
  const std::vector<std::string> third = {"Upright [Capsule] flipped", "Upright [Capsule] flipped",
                                          "Ragdoll [Ragdoll]"};
  EXPECT_EQ(byStep[2], third);
  // Three from step 2 plus two more; the unchanged count one step later shows that both windows
  // have closed.
  EXPECT_EQ(byStep[3].size(), 5u);
  EXPECT_EQ(byStep[4].size(), 5u);
  // Spawned at the spawner (copies in one spot push each other apart), with bodies of their own.
  Fighter* first = nullptr;
  for (Morn::Entities::PhysicsEntity_Base* e : registry->entities())
    if (auto* h = dynamic_cast<Fighter*>(e)) {
      if (!first) first = h;
      EXPECT_NEAR(h->capsule()->bottomRigidbody()->position().x, 4.0f, 1.5f);
      // A copy that still pointed at the template's capsule would move the wrong bodies.
      EXPECT_NE(h->capsule(), templ.capsule);
    }
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->sceneObject().transform().parent()->sceneObject().name(), HumanoidSpawner::kParentGroup);
}

}  // namespace
}  // namespace enttest
