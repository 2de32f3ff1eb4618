// Survivors made from the game's template, walking right on flat ground into what stands in
// their way: a step within the climb heights is climbed, a wall above them stops them, a low
// lip past a narrow gap is hopped onto; the climb lifts the body's origin onto the step; and
// what the ground probe and the look-ahead take for ground leaves humanoids out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "entities/humanoid/gaps/gap_agent.h"
#include "entities/humanoid/physics_entity_ai.h"
#include "entities/humanoid/physics_entity_protagonist.h"
#include "entities/humanoid/setups/capsule.h"
#include "entities/overlap/physics_helper.h"
#include "entities/templates/game_layers.h"
#include "tests/entities/templates/template_humanoid_test.h"

namespace enttest {
namespace {

using namespace Morn::Entities::Humanoid;
using Morn::Entities::Templates::GameLayers;
using Morn::Entities::Templates::HumanoidDimensions;

struct Walk {
  std::vector<Intent> intents;
  engine::Vec2 feet{};
  float highestFeetY = -1e9f;
};

class TemplateClimbTest : public TemplateHumanoidTest {
 protected:
  // A static block from `left` to `right` whose top is at `top` (its bottom under the floor).
  void block(float left, float right, float top) {
    engine::SceneObject& o = engine::SceneObject::create("Block", &services().transform());
    o.transform().setPosition({(left + right) / 2.0f, (top - 1.0f) / 2.0f, 0.0f});
    o.addComponent<engine::RigidBody2D>().setBodyType(engine::RigidbodyType2D::Static);
    o.addComponent<engine::BoxCollider2D>().setSize({right - left, top + 1.0f});
  }
  static engine::Vec2 feetOf(const PhysicsEntity_Protagonist& s) {
    return PhysicsHelper::getExtremumPoint(*s.capsule()->bottomCapsuleCollider(), Extremum::Minimum);
  }
  // Runs `n` steps with the survivor, recording each intent it passes through.
  Walk walk(PhysicsEntity_Protagonist& s, int n) {
    run();
    Walk w;
    for (int i = 0; i < n; ++i) {
      steps(1);
      const Intent intent = s.humanoidState().intent();
      if (w.intents.empty() || w.intents.back() != intent) w.intents.push_back(intent);
      w.highestFeetY = std::max(w.highestFeetY, feetOf(s).y);
    }
    w.feet = feetOf(s);
    return w;
  }
  static bool passed(const Walk& w, Intent i) {
    for (Intent seen : w.intents)
      if (seen == i) return true;
    return false;
  }
};

TEST_F(TemplateClimbTest, TheTemplateStandsOnTheRoundEndsCentreAndClimbsOnGroundLayers) {
  makeHumanoidLevel();
  auto& s = spawn<PhysicsEntity_Protagonist>("Survivor.prefab", -3.0f);
  const Capsule& c = *s.capsule();
  // The origin the climb lifts and a waypoint places: a half width above the feet.
  EXPECT_NEAR(c.bottomRigidbody()->position().y - feetOf(s).y, c.width() / 2.0f, 1e-4f);
  EXPECT_NEAR(c.initialDistanceBetweenHumanoidAndBottom(), c.width() / 2.0f, 1e-4f);
  ASSERT_NE(c.gapAgent.get(), nullptr);
  EXPECT_EQ(c.gapAgent->layerMask, GameLayers::ground());
  EXPECT_EQ(s.groundedCheckLayerMask(), GameLayers::ground());
  EXPECT_FALSE(s.groundedCheckLayerMask().contains(GameLayers::kZombies)) << "a zombie's head is no ground";
  EXPECT_FALSE(c.gapAgent->layerMask.contains(GameLayers::kSurvivors)) << "nor another survivor a step";
}

TEST_F(TemplateClimbTest, AnotherHumanoidsHeadIsNoGround) {
  makeHumanoidLevel();
  auto& zombie = spawn<PhysicsEntity_AI_Zombie>("Zombie.prefab", 0.0f);
  zombie._maxMovementVelocityHorizontal = 0.0f;
  const float headTop =
      PhysicsHelper::getExtremumPoint(*zombie.capsule()->topCircleCollider(), Extremum::Maximum).y;
  block(3.0f, 4.0f, headTop);
  auto& onHead = spawn<PhysicsEntity_Protagonist>("Survivor.prefab", 0.0f, headTop + 0.01f);
  auto& onBlock = spawn<PhysicsEntity_Protagonist>("Survivor.prefab", 3.5f, headTop + 0.01f);
  onHead._maxMovementVelocityHorizontal = onBlock._maxMovementVelocityHorizontal = 0.0f;
  run();
  steps(1);
  EXPECT_TRUE(onBlock.grounded()) << "the same height on a block is ground";
  EXPECT_FALSE(onHead.grounded());
}

struct StepCase {
  const char* name;
  float height;
  bool climbs;
  // Just above the climb height the lowest rays may see less than its edge: a hop does too.
  bool orHops = false;
};

class TemplateStepTest : public TemplateClimbTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(TemplateStepTest, StepsWithinTheClimbHeightsAreClimbedAndAHigherWallStopsTheSurvivor) {
  const StepCase& k = GetParam();
  makeHumanoidLevel();
  block(0.0f, 20.0f, k.height);
  auto& s = spawn<PhysicsEntity_Protagonist>("Survivor.prefab", -2.0f);
  const Walk w = walk(s, 160);
  ASSERT_FALSE(w.intents.empty());
  EXPECT_TRUE(s.active()) << "nothing hurt it";
  if (k.climbs) {
    EXPECT_TRUE(passed(w, Intent::Climbing) || (k.orHops && passed(w, Intent::Jumping)));
    EXPECT_GT(w.feet.x, 1.0f) << "it went on over the edge";
    EXPECT_NEAR(w.feet.y, k.height, 0.05f) << "and walks on the top";
  } else {
    EXPECT_FALSE(passed(w, Intent::Climbing));
    EXPECT_FALSE(passed(w, Intent::Jumping));
    EXPECT_EQ(s.humanoidState().intent(), Intent::Upright) << "it stands at the wall, still pushing";
    EXPECT_LT(w.feet.x, 0.0f);
    EXPECT_NEAR(w.feet.y, 0.0f, 0.02f);
    EXPECT_FALSE(s.flipped()) << "a survivor keeps facing the way it walks";
  }
}

INSTANTIATE_TEST_SUITE_P(Heights, TemplateStepTest,
                         ::testing::Values(StepCase{"Shin", 0.15f, true, true}, StepCase{"Knee", 0.3f, true},
                                           StepCase{"Waist", 0.6f, true},
                                           // The highest: the body needs 0.9 free above it.
                                           StepCase{"HighestWithHeadRoom", 0.7f, true},
                                           StepCase{"ChestWithTooLittleHeadRoom", 0.9f, false},
                                           StepCase{"WallAboveTheClimbHeights", 1.4f, false}),
                         [](const ::testing::TestParamInfo<StepCase>& i) { return std::string(i.param.name); });

TEST_F(TemplateClimbTest, ALowLipBeyondANarrowGapIsHoppedOnto) {
  // The ground ends, a gap narrower than the body, then ground a little higher: like the end
  // of a bridge deck beyond the terrain, the round end catches on the lip.
  makeHumanoidLevel();
  services().transform().find("Floor")->sceneObject().setActive(false);
  block(-10.0f, 0.0f, 0.0f);
  block(0.25f, 10.0f, 0.08f);
  auto& s = spawn<PhysicsEntity_Protagonist>("Survivor.prefab", -2.0f);
  const Walk w = walk(s, 250);
  EXPECT_TRUE(passed(w, Intent::Jumping));
  EXPECT_FALSE(passed(w, Intent::Climbing));
  EXPECT_GT(w.feet.x, 2.0f) << "over the gap and on";
  EXPECT_NEAR(w.feet.y, 0.08f, 0.02f);
  EXPECT_EQ(s.humanoidState().intent(), Intent::Upright);
  EXPECT_LT(w.highestFeetY, 0.6f) << "a hop, not a leap: nothing lands hard on a bridge deck";
}

}  // namespace
}  // namespace enttest
