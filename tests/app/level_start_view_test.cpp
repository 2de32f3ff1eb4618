// A level opens showing what it starts with (its survivors, enemies, vehicles, anchors and
// finish areas) clear of the interface at the edges, at any window aspect, and no nearer than
// the view's own start distance. LEVEL_START_SHOTS=DIR keeps a picture of each start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/game_scenes.h"
#include "app/level_start_view.h"
#include "engine/core/scene_object.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/scene/instantiate.h"
#include "engine/ui/ui_module.h"
#include "input/camera/camera_mover.h"
#include "scenes/serialization/vt_scene_serialization.h"
#include "tests/app/support/level_scene_test.h"

namespace {

using Vt::GameSDK::CameraMovement2D::CameraMover;

// The view's start distance in a level (what a 16:9 window shows of level 1).
constexpr float kLevelStartDistance = 32.0f;

struct Size {
  int w, h;
};
constexpr Size kSizes[] = {{1024, 768}, {1280, 720}, {1920, 1080}, {1024, 600}};

class LevelStartViewTest : public app::testing::LevelSceneTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void TearDown() override {
    engine::Screen::setSize(1280, 720);
    LevelSceneTest::TearDown();
  }
  // The level's content, and whether all of it lies inside the screen clear of the margins;
  // `tight` tells whether some of it touches the clear area's edge (the view is no farther out
  // than it needs).
  static void check(const CameraMover& mover, const engine::Rect& content, bool& inside, bool& tight) {
    const engine::Camera& cam = *mover.ViewCamera();
    const app::LevelStartMargins m;
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    inside = true;
    tight = false;
    const engine::Vec3 lo = cam.worldToScreenPoint({content.xMin(), content.yMin(), 0});
    const engine::Vec3 hi = cam.worldToScreenPoint({content.xMax(), content.yMax(), 0});
    const float clear[4] = {m.sides * w, (1 - m.sides) * w, m.below * h, (1 - m.above) * h};
    const float at[4] = {lo.x, hi.x, lo.y, hi.y};
    for (int i = 0; i < 4; ++i) {
      const bool low = i % 2 == 0;
      if (low ? at[i] < clear[i] - 1 : at[i] > clear[i] + 1) inside = false;
      if (std::abs(at[i] - clear[i]) < 0.02f * (i < 2 ? w : h)) tight = true;
    }
  }
};

TEST_P(LevelStartViewTest, TheStartShowsTheLevelsActorsAndGoalAtEveryAspect) {
  const std::string level = GetParam();
  // The menu's Play opens the level under test.
  bootToMainMenu({.levels = {{level + ".json", "Sandbox_01"}}});
  // A 4:3 window from the start: the level is framed as it loads.
  click({0, app::kMenuPlayY});
  engine::Screen::setSize(1024, 768);
  ASSERT_TRUE(reach(app::kLevelSceneName)) << log().dump();
  waitForBuildMode();
  auto* mover = engine::findObjectOfType<CameraMover>();
  ASSERT_NE(mover, nullptr);
  engine::SceneObject* root = Vt::Serializer::VtSceneSerialization::getDeserializationRootObject();
  ASSERT_NE(root, nullptr);
  const std::optional<engine::Rect> content = app::levelStartContent(*root);
  ASSERT_TRUE(content);
  EXPECT_GT(content->width, 10.0f) << "survivors and finish at least";

  for (const Size& s : kSizes) {
    SCOPED_TRACE(level + " at " + std::to_string(s.w) + "x" + std::to_string(s.h));
    if (s.w != 1024 || s.h != 768) {
      // Framed again as a level opening at this size would be.
      engine::Screen::setSize(s.w, s.h);
      step(1);
      mover->setCameraDistance(kLevelStartDistance);
      const app::LevelStartFrame start = app::levelStartFrame(*mover, {0, 0}, *content);
      mover->setCameraDistance(start.distance);
      mover->UpdateCameraRegion();
      mover->setCameraCenterOnPlane(start.centre);
    }
    step(2);
    bool inside = false, tight = false;
    check(*mover, *content, inside, tight);
    EXPECT_TRUE(inside) << "distance " << mover->CameraDistance();
    EXPECT_GE(mover->CameraDistance(), kLevelStartDistance - 0.01f);
    EXPECT_TRUE(tight || mover->CameraDistance() < kLevelStartDistance + 0.01f)
        << "farther out than the level needs: " << mover->CameraDistance();
    if (const char* dir = std::getenv("LEVEL_START_SHOTS"))
      engine::ui::saveScreenshot(std::string(dir) + "/start_" + level + "_" + std::to_string(s.w) + "x" +
                                 std::to_string(s.h) + ".png");
  }
}

// Level 1 (its zombie waits left of the survivors), the next two, and one whose enemies wait on
// the far bank.
INSTANTIATE_TEST_SUITE_P(FirstLevels, LevelStartViewTest,
                         ::testing::Values("Sandbox_01", "Meadow_02", "Meadow_03", "Meadow_07"));

}  // namespace
