// The run starts from the level as it was made, whatever the loading frames took: nothing of the
// level falls or settles before it reaches the run's own physics scene. A window's slow first
// frame (several fixed steps at once) used to let the survivors settle 2 mm higher than in a
// headless check, which was enough to make the second level's plain deck hold in a window and
// break in the check.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/game_scenes.h"
#include "engine/core/scene_object.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "engine/scene/instantiate.h"
#include "entities/humanoid/physics_entity_protagonist.h"
#include "entities/humanoid/setups/capsule.h"
#include "entities/templates/humanoid_templates.h"
#include "tests/app/support/level_scene_test.h"

namespace {

using Morn::Entities::Templates::HumanoidDimensions;

struct Loading {
  const char* name;
  double frameTime;  // of every frame from "Play" until the level is in build mode
};
void PrintTo(const Loading& l, std::ostream* os) { *os << l.name << " (" << l.frameTime << " s a frame)"; }

class LevelRunStartTest : public app::testing::LevelSceneTest, public ::testing::WithParamInterface<Loading> {};

TEST_P(LevelRunStartTest, SurvivorsStartWhereTheLevelPutsThemHoweverLongTheLoadingFramesTook) {
  app::testing::LevelSceneOptions options;
  // The second level (its survivors at x -10 and -12 on the ground at y 0), opened by Play.
  options.levels = {{"Meadow_02.json", "Sandbox_01"}};
  bootToMainMenu(options);
  app().setFrameTime(GetParam().frameTime);
  enterLevelFromMenu();
  app().setFrameTime(1.0 / 60.0);
  step(30);  // time spent building

  std::vector<engine::Vec2> bottoms;
  for (auto* s : engine::findObjectsOfType<Morn::Entities::Humanoid::PhysicsEntity_Protagonist>(true)) {
    ASSERT_NE(s->capsule(), nullptr);
    ASSERT_NE(s->capsule()->bottomRigidbody(), nullptr);
    bottoms.push_back(s->capsule()->bottomRigidbody()->position());
  }
  ASSERT_EQ(bottoms.size(), 2u);
  // The body's bottom end stands on the object's position: exactly there, not settled a hair.
  for (const engine::Vec2 p : bottoms) {
    EXPECT_TRUE(p.x == -10.0f || p.x == -12.0f) << "x " << p.x;
    EXPECT_EQ(p.y, HumanoidDimensions::kWidth / 2.0f) << "at x " << p.x;
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, LevelRunStartTest,
                         ::testing::Values(Loading{"Smooth", 1.0 / 60.0}, Loading{"SlowWindow", 0.1},
                                           Loading{"Stalled", 0.25}),
                         [](const ::testing::TestParamInfo<Loading>& info) { return std::string(info.param.name); });

}  // namespace
