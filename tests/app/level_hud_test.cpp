// The level's interface as a player meets it: everything on screen at every window size, the
// run's controls only during a run, the paused and the failed notices, the badge line, the
// wheel zooming at the cursor and the view held over the level.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/level_finish_view.h"
#include "app/level_hud.h"
#include "app/level_view.h"
#include "app/play_controls.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/platform/screen.h"
#include "engine/scene/instantiate.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_module.h"
#include "engine/input/input_devices.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/event_system.h"
#include "framework/states/state_manager.h"
#include "entities/base/physics_entity_base.h"
#include "input/camera/camera_mover.h"
#include "levels/finish/finish_criteria_area.h"
#include "input/plane/construction_plane.h"
#include "tactics/characters/all_characters_lookup.h"
#include "tactics/characters/character.h"
#include "tests/app/support/level_scene_test.h"

namespace {

using Vt::GameSDK::CameraMovement2D::CameraMover;

// Puts every test inside a level reached through the real menu, in build mode. The helpers then
// look objects up by name and read rectangles in window pixels, so the tests check the interface
// as laid out rather than values held by the HUD's own classes.
class LevelHudTest : public app::testing::LevelSceneTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    bootToMainMenu();
    enterLevelFromMenu();
  }
  // The window size is static state that outlives a test. It goes back to 1280x720 before the base
  // class tears down, or the next test would start at whatever size the last one left.
  void TearDown() override {
    engine::Screen::setSize(1280, 720);
    LevelSceneTest::TearDown();
  }
  // An unknown name records a failure and yields an empty rectangle, so the caller's comparisons
  // still run instead of reading through null. An object without a rect transform gives the same
  // empty rectangle, but no failure.
  static engine::Rect rectOf(const char* name) {
    engine::SceneObject* o = engine::SceneObject::find(name);
    EXPECT_NE(o, nullptr) << name;
    return o && o->rectTransform() ? engine::ui::screenRect(*o->rectTransform()) : engine::Rect{};
  }
  // Every graphic the canvases draw, by object name, that leaves the screen.
  static std::string offScreen() {
    // Brings the canvases up to date first, so the draw lists and rectangles read below belong to
    // the current window size.
    engine::ui::Canvas::forceUpdateCanvases();
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    std::string out;
    for (engine::ui::Canvas* c : engine::ui::Canvas::all()) {
      // World canvases are placed in the level, where the camera may leave them out of view, so
      // they don't count as interface.
      if (c->renderMode == engine::ui::CanvasRenderMode::World) continue;
      for (const auto& item : c->drawList()) {
        const engine::RectTransform* rt = engine::ui::rectOf(item.graphic->sceneObject());
        if (!rt) continue;
        const engine::Rect r = engine::ui::screenRect(*rt);
        // A graphic without area draws nothing that could be cut off.
        if (r.width <= 0 || r.height <= 0) continue;
        // One pixel of slack absorbs rounding: in a 1024 wide window a right edge at 1025 passes
        // and one at 1026 is reported. The names are joined into one string, so an empty result
        // means that everything fits and a failed comparison lists the offenders.
        if (r.xMin() < -1 || r.yMin() < -1 || r.xMax() > w + 1 || r.yMax() > h + 1)
          out += item.graphic->sceneObject().name() + " ";
      }
    }
    return out;
  }
  // An object by "Name/child/child": the first active object of that name, then its children.
  static engine::SceneObject* at(const std::string& path) {
    // Only the first slash splits the path: "RunFailed/Content/Panel/Title" looks for "RunFailed"
    // in the scene and hands "Content/Panel/Title" to its transform. Without a slash, find gives
    // npos and substr returns the whole path, which the next check relies on.
    const std::size_t slash = path.find('/');
    engine::SceneObject* o = engine::SceneObject::find(path.substr(0, slash));
    if (!o || slash == std::string::npos) return o;
    engine::Transform* t = o->transform().find(path.substr(slash + 1));
    return t ? &t->sceneObject() : nullptr;
  }
  // False for a hidden object and for a path that doesn't exist alike, so a check that something
  // is hidden says more when the same path is also seen shown.
  static bool shownAt(const std::string& path) {
    engine::SceneObject* o = at(path);
    return o && o->activeInHierarchy();
  }
  static std::string textAt(const std::string& path) {
    engine::SceneObject* o = at(path);
    auto* t = o ? o->getComponent<engine::ui::Text>() : nullptr;
    // The placeholder carries the path, so a failed comparison tells a missing object or text
    // component from a wrong caption.
    return t ? t->text() : "<no " + path + ">";
  }
  // HUD_SHOTS=DIR keeps pictures of what the test shows.
  static void keepShot(const std::string& name) {
    if (const char* dir = std::getenv("HUD_SHOTS")) engine::ui::saveScreenshot(std::string(dir) + "/" + name);
  }
  CameraMover& mover() {
    auto* m = engine::findObjectOfType<CameraMover>();
    EXPECT_NE(m, nullptr);
    return *m;
  }
  // Converts a window pixel to a point on the construction plane through the mover's camera. The
  // answer for one pixel changes as the camera zooms or pans, which is what the camera test
  // measures.
  engine::Vec2 planeAt(engine::Vec2 screen) {
    engine::Vec2 p;
    (void)Vt::GameSDK::Cursor::ConstructionPlane::ScreenToPlanePosition(mover().ViewCamera(), {screen.x, screen.y, 0}, p);
    return p;
  }
};

TEST_F(LevelHudTest, NothingOfTheInterfaceLeavesTheScreenAtAnySize) {
  struct Size {
    int w, h;
  };
  // Three sizes are 16:9, 1024x600 is slightly narrower (about 1.71) and 1024x768 is 4:3, so both
  // scaling and a change of shape are covered.
  const Size sizes[] = {{1024, 600}, {1280, 720}, {1600, 900}, {1920, 1080}, {1024, 768}};
  // The order matters: the pause pass starts its run from the build mode that the first pass
  // leaves behind.
  for (const char* state : {app::kBuildMode, app::kPauseMode}) {
    if (std::string(state) == app::kPauseMode) {
      // The build pass ends at 1024x768. The clicks below use fixed positions, so the window
      // returns to 1280x720 and gets two steps to settle first.
      engine::Screen::setSize(1280, 720);
      step(2);
      click({app::kModeButtonX, app::kHudY});
      click({app::kPauseX, app::kPlayControlsY});
      ASSERT_TRUE(states->isSet(app::kIngameLayer, app::kPauseMode));
    }
    for (const Size& s : sizes) {
      SCOPED_TRACE(std::string(state) + " at " + std::to_string(s.w) + "x" + std::to_string(s.h));
      engine::Screen::setSize(s.w, s.h);
      step(2);
      EXPECT_EQ(offScreen(), "");
      keepShot(std::string("hud_") + state + "_" + std::to_string(s.w) + "x" + std::to_string(s.h) + ".png");
      // The corner and the bar follow the window's edges: no centred 1280x720 box.
      const engine::Rect mode = rectOf("Mode");
      // Three percent is 57.6 pixels at 1920. A centred 1280 wide box would end at 1600, 320
      // pixels short of the edge, and fail.
      EXPECT_NEAR(mode.xMax(), static_cast<float>(s.w), 0.03f * static_cast<float>(s.w));
      // Screen y grows upwards, so this keeps the whole button in the top fifth of the window:
      // above 576 at a height of 720.
      EXPECT_GT(mode.yMin(), 0.8f * static_cast<float>(s.h));
      const engine::Rect bar = rectOf("TopBar");
      EXPECT_NEAR(bar.width, static_cast<float>(s.w), 1.0f);
      EXPECT_NEAR(bar.yMax(), static_cast<float>(s.h), 1.0f);
      if (std::string(state) == app::kPauseMode) {
        EXPECT_TRUE(shown("Pause") && shown("Reset") && shown("Next"));
        // The run's buttons sit in the corner's row, none over another.
        EXPECT_LT(rectOf("Pause").xMax(), rectOf("Reset").xMin());
        EXPECT_LT(rectOf("Reset").xMax(), rectOf("Next").xMin());
        EXPECT_LT(rectOf("Next").xMax(), mode.xMin());
      }
    }
  }
}

// Walks build, run, pause, run and build again in one go, each click depending on the mode the
// previous one reached. The mode button and the pause button both work as toggles, so the same
// position is clicked to enter and to leave.
TEST_F(LevelHudTest, RunControlsAndThePausedNoticeShowOnlyWhenTheyMeanSomething) {
  EXPECT_FALSE(shown("Pause"));
  EXPECT_FALSE(shown("Reset"));
  EXPECT_FALSE(shown("Next"));
  EXPECT_TRUE(shown("Undo"));
  EXPECT_TRUE(shown("Redo"));
  EXPECT_FALSE(shown("PausedNotice"));

  click({app::kModeButtonX, app::kHudY});
  ASSERT_TRUE(states->isSet(app::kIngameLayer, app::kSimulateMode));
  EXPECT_TRUE(shown("Pause"));
  EXPECT_TRUE(shown("Reset"));
  EXPECT_TRUE(shown("Next"));
  EXPECT_FALSE(shown("Undo")) << "nothing to undo while the bridge runs";
  // The caption names the mode the button leads to, not the current one.
  EXPECT_EQ(textAt("Mode/Caption"), "Build");

  click({app::kPauseX, app::kPlayControlsY});
  ASSERT_TRUE(states->isSet(app::kIngameLayer, app::kPauseMode));
  EXPECT_TRUE(shown("PausedNotice"));
  EXPECT_TRUE(shown("PausedVeil")) << "the held world is dimmed";
  EXPECT_EQ(textAt("PausedNotice/Panel/Title"), "Paused");
  click({app::kPauseX, app::kPlayControlsY});
  EXPECT_TRUE(states->isSet(app::kIngameLayer, app::kSimulateMode));
  EXPECT_FALSE(shown("PausedNotice"));

  click({app::kModeButtonX, app::kHudY});
  ASSERT_TRUE(states->isSet(app::kIngameLayer, app::kBuildMode));
  EXPECT_FALSE(shown("Pause"));
  EXPECT_TRUE(shown("Undo"));
}

TEST_F(LevelHudTest, ARunThatCanNoLongerBeWonSaysSoAndWhy) {
  click({app::kModeButtonX, app::kHudY});
  auto* notice = engine::findObjectOfType<app::LevelRunFailedNotice>();
  ASSERT_NE(notice, nullptr);
  step(5);
  EXPECT_FALSE(shownAt("RunFailed/Content"));
  // A survivor is lost (as a fall into the water or a zombie would take it).
  auto* criteria = engine::findObjectOfType<Vt::GameSDK::Levels::FinishCriteria_Area_SpecificEntities>();
  ASSERT_NE(criteria, nullptr);
  ASSERT_FALSE(criteria->entities().empty());
  Morn::Entities::PhysicsEntity_Base* lost = criteria->entities().front().get();
  ASSERT_NE(lost, nullptr);
  // Deactivating the entity stands in for the fall, so the test needs no long walk to the water.
  lost->setActive(false);
  ASSERT_TRUE(app().stepUntil([&] { return notice->failed(); }, 60)) << "the lost survivor went unnoticed";
  step(2);
  EXPECT_TRUE(shownAt("RunFailed/Content"));
  keepShot("hud_failed.png");
  EXPECT_EQ(textAt("RunFailed/Content/Panel/Title"), "This run can no longer be won");
  const std::string reason = textAt("RunFailed/Content/Panel/Reason");
  // The survivor by the name the tactic screen gives it ("Survivor A"), not its object's ("SurvivorA").
  ASSERT_TRUE(Morn::Tactics::AllCharactersLookup::doesSingletonInstanceExist());
  const Morn::Tactics::Character* who = Morn::Tactics::AllCharactersLookup::instance()->getCharacter(lost->sceneObject().name());
  ASSERT_NE(who, nullptr);
  // Guards the next check: if both names were equal, a notice showing the object's name would pass
  // unnoticed.
  EXPECT_NE(who->name(), lost->sceneObject().name());
  // Searching backwards from position 0 can only match at the very start, so this is a "starts
  // with" test.
  EXPECT_EQ(reason.rfind("Lost: " + who->name(), 0), 0u) << reason;
  EXPECT_NE(reason.find("Press Build"), std::string::npos) << reason;
  // Building again clears it.
  click({app::kModeButtonX, app::kHudY});
  step(2);
  EXPECT_FALSE(shownAt("RunFailed/Content"));
}

TEST_F(LevelHudTest, TheWheelZoomsAtTheCursorAndPanningStaysOverTheLevel) {
  CameraMover& m = mover();
  // Well away from the window's centre at 640, 360, so a zoom towards the centre would shift the
  // point under the cursor and be caught.
  const engine::Vec2 at{1000, 250};
  engine::InputDevices& in = engine::InputDevices::current();
  bool wheel = false;
  // The script holds the cursor in place while it is installed and reads the flag by reference, so
  // setting it later turns the wheel without a new script.
  app().setInputScript([&](std::int64_t) {
    in.mouse().moveTo(at);
    if (wheel) in.mouse().addWheel({0, 1});
  });
  step(3);
  const engine::Vec2 before = planeAt(at);
  const float distance = m.CameraDistance();
  wheel = true;
  step(1);
  // Removed after a single step, so the wheel turns one notch only and the script no longer refers
  // to this test's locals.
  app().setInputScript(nullptr);
  step(2);
  EXPECT_LT(m.CameraDistance(), distance) << "the wheel up zooms in";
  const engine::Vec2 after = planeAt(at);
  EXPECT_NEAR(after.x, before.x, 0.6f) << "the point under the cursor stays under it";
  EXPECT_NEAR(after.y, before.y, 0.6f);

  // Panned far every way, the view keeps to the level's shapes and their margin.
  const engine::Rect region = m.PredefinedCameraRegion();
  EXPECT_LT(region.width, 64.0f) << "the region is the level's, not the default";
  // Each pan of 500 far exceeds a region less than 64 wide, so only the limit can stop it. The
  // pans follow on from one another, and each starts where the last was held.
  for (const engine::Vec2 d : {engine::Vec2{500, 0}, engine::Vec2{-500, 0}, engine::Vec2{0, 500}, engine::Vec2{0, -500}}) {
    engine::Vec2 moved;
    m.PanCamera(d, moved);
    step();
    // The bottom left and top right pixels bound the visible part of the plane, and both must stay
    // inside the region with 0.1 to spare for rounding.
    const engine::Vec2 low = planeAt({0, 0});
    const engine::Vec2 high = planeAt({static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())});
    EXPECT_GE(low.x, region.xMin() - 0.1f);
    EXPECT_LE(high.x, region.xMax() + 0.1f);
    EXPECT_GE(low.y, region.yMin() - 0.1f);
    EXPECT_LE(high.y, region.yMax() + 0.1f);
  }
}

// With the run's services, so the lines come from the localisation tables.
class LevelFinishBadgeTest : public app::testing::LevelSceneTest {
 protected:
  // Stops at the main menu: the badge objects are built by hand, so no level is needed.
  void SetUp() override {
    EngineTest::SetUp();
    bootToMainMenu();
  }
};

TEST_F(LevelFinishBadgeTest, TheBadgeLineFollowsCostBestAndThreshold) {
  struct Case {
    const char* name;
    int threshold, cost, best;
    bool earned;
    const char* text;
  };
  // Either the cost or the best is enough if it is at most the threshold: 1200 with a best of 800
  // earns a badge at 900, while 1200 with 1100 doesn't. A threshold of -1 means no badge at all,
  // hence no line either.
  const Case cases[] = {
      {"this bridge is cheap enough", 900, 850, -1, true, "Badge earned: a bridge of at most 900"},
      {"exactly the threshold", 900, 900, 900, true, "Badge earned: a bridge of at most 900"},
      {"an earlier best earned it", 900, 1200, 800, true, "Badge earned: a bridge of at most 900"},
      {"too expensive", 900, 1200, 1100, false, "Badge: build it for at most 900"},
      {"no badge in this level", -1, 100, 100, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::SceneObject& o = engine::SceneObject::create("Badge");
    engine::SceneObject& medal = engine::SceneObject::create("Medal", &o.transform());
    engine::SceneObject& line = engine::SceneObject::create("Text", &o.transform());
    auto& t = line.addComponent<engine::ui::Text>();
    auto& badge = o.addComponent<app::LevelFinishBadge>();
    badge.show(c.threshold, c.cost, c.best);
    EXPECT_EQ(badge.earned(), c.earned);
    EXPECT_EQ(medal.activeSelf(), c.earned);
    EXPECT_EQ(t.text(), c.text);
    // Destroyed at once, so the next case doesn't share the scene with an older object of the same
    // name.
    engine::destroyImmediate(o);
  }
}

}  // namespace
