// The world demo: opened from the start scene's button, it shows the construction view.
#include <gtest/gtest.h>

#include "app/demo_scene.h"
#include "app/world_demo_scene.h"
#include "engine/core/scene_object.h"
#include "engine/platform/screen.h"
#include "engine/render/texture_2d.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_module.h"
#include "framework/framework_types.h"
#include "input/camera/camera_mover.h"
#include "input/cursor_camera_types.h"

namespace {

// Replaces the empty opening of the base fixture with a registered start scene and world demo, so
// the test begins where a player would.
class WorldDemoTest : public engine::testing::EngineTest {
 protected:
  // Component types and both scenes are registered before startEmpty(), and the three frames that
  // follow let the start scene come up before input arrives.
  void SetUp() override {
    EngineTest::SetUp();
    engine::Screen::setSize(800, 600);
    Vt::Essentials::registerFrameworkTypes(app().types());
    Vt::GameSDK::registerCursorAndCameraTypes(app().types());
    demo::registerDemoScene(app().scenes(), 0);
    demo::registerWorldDemoScene(app().scenes());
    startEmpty();
    step(3);
  }
};

TEST_F(WorldDemoTest, TheStartScenesButtonOpensTheConstructionView) {
  auto& in = engine::ui::PointerInput::current();
  // The button offset counts from the middle of the 800 by 600 screen, hence 400, 300. Move, press
  // and release each get a frame of their own, so the UI sees them as separate events.
  in.mouseMove(engine::Vec2{400, 300} + demo::kWorldDemoButtonOffset);
  step();
  in.mouseButton(0, true);
  step();
  in.mouseButton(0, false);
  step(4);
  engine::SceneObject* rig = engine::SceneObject::find("CameraMover");
  ASSERT_NE(rig, nullptr);
  auto* mover = rig->getComponent<Vt::GameSDK::CameraMovement2D::CameraMover>();
  ASSERT_NE(mover, nullptr);
  EXPECT_EQ(mover->PredefinedCameraRegion(), engine::Rect(-40, -22.5f, 80, 45));
  // Finding no start canvas shows that the scene was replaced, not covered by a second one.
  EXPECT_EQ(engine::SceneObject::find("DemoCanvas"), nullptr);

  // Rendered at the screen's own size, so the pixel positions below match the layout.
  auto shot = engine::ui::renderCanvases(800, 600);
  ASSERT_TRUE(shot);
  // Bottom-left: the left cliff; the middle of the top: the empty plane's background.
  const engine::Color32 cliff = shot->pixel(20, 590), sky = shot->pixel(400, 20);
  EXPECT_GT(cliff.g, cliff.b);
  EXPECT_GT(cliff.r, 60);
  EXPECT_LT(sky.r, 80);
  EXPECT_LT(sky.g, 80);
}

}  // namespace
