// The game played with SDL's virtual controller alone (the path of a plugged-in pad): every
// control of the main menu and of the options screen is walked and changed, a bridge is built
// with the stick and A and run with Start, and the pause takes the arrow keys from the camera.
// LEVEL_PAD_SHOTS names a folder for pictures of the screens, to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/controller_navigation.h"
#include "app/game_scenes.h"
#include "app/level_view.h"
#include "app/play_controls.h"
#include "framework/states/state_manager.h"
#include "engine/input/input_devices.h"
#include "engine/input/input_script.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_module.h"
#include "input/camera/camera_mover.h"
#include "input/cursor/cursor_position.h"
#include "input/plane/construction_plane.h"
#include "input/pointer/pointer_type_manager.h"
#include "input/selectables/remap_selectables_navigator_generic.h"
#include "levels/finish/level_finish_handler.h"
#include "scenes/service/scene_deserializer.h"
#include "tests/app/support/level_scene_test.h"
#include "tests/app/support/pad_walking.h"
#include "vidade/elements/vidade_joint.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/registries/vidade_link_registry.h"

namespace {

namespace fs = std::filesystem;
namespace Remap = Vt::GameSDK::PlayerInput::Remap;
namespace V = Vt::VavaveReriRIZ;
using Vt::GameSDK::PlayerInput::PointerType;
using Vt::GameSDK::PlayerInput::PointerTypeManager;

// Boots to the main menu with a virtual pad connected as pad 0. No button has been pressed by
// then, so each test makes the first press itself and sees the pointer type change.
class VirtualPadGameTest : public app::testing::PadWalking<app::testing::LevelSceneTest> {
 protected:
  engine::HeadlessConfig config() const override {
    engine::HeadlessConfig c;
    // The only setting that differs from the default headless configuration; the "pad connect"
    // line in SetUp counts on it.
    c.virtualPads = true;
    return c;
  }
  void SetUp() override {
    // EngineTest's SetUp is named directly, so an override in a class between is passed over and
    // the boot below, with its screen size hook, is this fixture's own.
    EngineTest::SetUp();
    // The layout's own size, where every HUD button lies on the screen.
    bootToMainMenu({.afterStart = [] { engine::Screen::setSize(1280, 720); }});
    ASSERT_TRUE(reach(app::kMainMenuSceneName)) << log().dump();
    step(5);
    play({"pad connect 0 Virtual Test Pad"});
    step(2);
    // Checked on the device list before any test body runs, so a pad that never appeared fails
    // here and not later as a control that cannot be reached.
    ASSERT_TRUE(engine::InputDevices::current().gamepads().connected(0)) << log().dump();
  }
  // Lines without their frame, played in the next frame.
  void play(const std::vector<std::string>& lines) {
    // All lines get the same frame number, one past the current count, and the step then plays
    // them. At count 40, two axis lines both become frame 41, so a stick's x and y change
    // together.
    const long long f = app().engine().timeState().frameCount + 1;
    std::string s;
    for (const std::string& l : lines) s += std::to_string(f) + " " + l + "\n";
    app().input().append(engine::parseInputScript(s, "pad"));
    step();
  }
  void shot(const std::string& name) {
    // Does nothing unless the variable is set, so ordinary runs write no pictures.
    if (const char* dir = std::getenv("LEVEL_PAD_SHOTS")) engine::ui::saveScreenshot((fs::path(dir) / name).string());
  }
  static Remap::RemapSelectablesNavigator_Generic* navigator() {
    engine::SceneObject* o = engine::SceneObject::find("ControllerNavigation");
    return o ? o->getComponent<Remap::RemapSelectablesNavigator_Generic>() : nullptr;
  }
  // The controls the navigator offers now, by object name.
  static std::vector<std::string> offered() {
    std::vector<std::string> names;
    // Registered entries whose selectable is gone or cannot be performed now are left out; without
    // a navigator the list is empty.
    if (auto* n = navigator())
      for (const auto& e : n->registered())
        if (const Remap::RemapSelectable* s = e.selectable.get(); s && s->Performable()) names.push_back(s->sceneObject().name());
    return names;
  }
  static engine::SceneObject* find(const std::string& name) { return engine::SceneObject::find(name); }
};

TEST_F(VirtualPadGameTest, ThePadReachesEveryControlOfTheMainMenu) {
  // The first press frames a control instead of moving on from one, which is why Play is expected
  // and not its neighbour.
  press(Button::DPadDown);
  EXPECT_EQ(PointerTypeManager::LastPointerType(), PointerType::CONTROLLER) << "the pad's press makes it the pointer";
  EXPECT_EQ(selectedName(), "Play");
  // The five names below must be among the offered controls, but the walk covers the whole list,
  // so a control added to the menu is walked to as well.
  const std::vector<std::string> controls = offered();
  for (const char* expected : {"Play", "Levels", "Hints", "Options", "Quit"})
    EXPECT_NE(std::find(controls.begin(), controls.end(), expected), controls.end()) << expected;
  for (const std::string& name : controls) {
    engine::SceneObject* o = find(name);
    ASSERT_NE(o, nullptr) << name;
    // Does not end the test, so one unreachable control still lets the others be tried, each from
    // wherever the selection stands.
    EXPECT_TRUE(walkTo(*o)) << "stuck at " << selectedName() << " on the way to " << name;
  }
  shot("pad_main_menu.png");
}

// Every row of the options screen is reached with the D-pad and changed with the pad (a slider
// with the D-pad held, a dropdown with A); Back closes the screen.
TEST_F(VirtualPadGameTest, EveryOptionIsWalkedAndChangedWithThePad) {
  press(Button::DPadDown);
  ASSERT_NO_FATAL_FAILURE(choose(*find("Options")));
  step(5);
  ASSERT_TRUE(shown("OptionsScreen"));
  engine::SceneObject* content = find("OptionsContent");
  ASSERT_NE(content, nullptr);
  // Holds the controls themselves, not their rows, and through Ref, because changing an option may
  // remove objects while the list is still being walked; each one is tested before use.
  std::vector<engine::Ref<engine::SceneObject>> rows;
  for (engine::ui::Selectable* c : content->getComponentsInChildren<engine::ui::Selectable>())
    if (c->sceneObject().activeInHierarchy()) rows.emplace_back(&c->sceneObject());
  ASSERT_GE(rows.size(), 8u) << "the options list shows its rows";
  shot("pad_options.png");

  int changed = 0;
  // The language last: it relabels the screen.
  std::stable_partition(rows.begin(), rows.end(), [](const engine::Ref<engine::SceneObject>& r) {
    return r->getComponent<engine::ui::Dropdown>() == nullptr || r->transform().parent()->sceneObject().name().find("Language") == std::string::npos;
  });
  for (const engine::Ref<engine::SceneObject>& row : rows) {
    ASSERT_TRUE(row) << "a row went away";
    engine::SceneObject& control = *row;
    const std::string label = control.transform().parent()->sceneObject().name() + "/" + control.name();
    SCOPED_TRACE(label);
    ASSERT_NE(control.getComponent<Remap::RemapSelectable>(), nullptr) << "the control is navigable";
    ASSERT_TRUE(walkTo(control)) << "stuck at " << selectedName();
    if (auto* slider = control.getComponent<engine::ui::Slider>()) {
      const float before = slider->value();
      // Pushes to the side that has room: a slider already at its maximum goes left, any other
      // goes right, so the value can change whatever the stored setting is.
      const Button towards = before < slider->maxValue() ? Button::DPadRight : Button::DPadLeft;
      const long long f = app().engine().timeState().frameCount + 1;
      const std::string name = engine::enumName(towards);
      // The press and the release are queued together, 20 frames apart. At frame count 100 the
      // button goes down in 101 and up in 121, and the 22 steps below run just past the release.
      app().input().append(engine::parseInputScript(
          std::to_string(f) + " pad down 0 " + name + "\n" + std::to_string(f + 20) + " pad up 0 " + name + "\n", "pad"));
      step(22);
      EXPECT_NE(slider->value(), before) << "held " << name;
      EXPECT_EQ(selectedName(), control.name()) << "holding it on a slider changes it, it does not walk away";
      ++changed;
    } else if (auto* dropdown = control.getComponent<engine::ui::Dropdown>()) {
      const int before = dropdown->value();
      press(Button::A);
      step(2);
      // A dropdown with a single choice has nothing to step to, so it must keep its value and is
      // not counted as changed.
      if (dropdown->options().size() > 1) {
        EXPECT_NE(dropdown->value(), before) << "A steps to the next choice";
        ++changed;
      } else {
        EXPECT_EQ(dropdown->value(), before) << "a single choice stays";
      }
    }
  }
  // Lower than the number of rows required above, since single-choice dropdowns and controls that
  // are neither slider nor dropdown add nothing to the count.
  EXPECT_GE(changed, 7) << "the volumes, speeds and presets changed";
  if (std::getenv("PAD_DEBUG"))
    for (const auto& row : rows) {
      // A control that has gone is reported as dead before anything is read from it.
      if (!row) { std::printf("dead\n"); continue; }
      if (auto* sl = row->getComponent<engine::ui::Slider>()) std::printf("slider %f\n", sl->value());
      if (auto* d = row->getComponent<engine::ui::Dropdown>()) std::printf("dropdown %d\n", d->value());
    }
  shot("pad_options_changed.png");
  ASSERT_NO_FATAL_FAILURE(choose(*find("OptionsBack")));
  step(3);
  EXPECT_FALSE(shown("OptionsScreen")) << "Back closes the options";
}

// Enters the level from the menu with the pad alone and keeps the level's camera and cursor for
// the test. cursorTo and screenOf depend on both, so they can be used only after SetUp.
class VirtualPadLevelTest : public VirtualPadGameTest {
 protected:
  void SetUp() override {
    VirtualPadGameTest::SetUp();
    press(Button::DPadDown);
    // Makes sure that A, pressed next, starts the level and not some other control.
    ASSERT_EQ(selectedName(), "Play");
    press(Button::A);
    waitForBuildMode();
    step(10);
    // Looked up only after build mode is reached, because the pointers are kept for the whole test
    // and must belong to the level, not to the menu.
    camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    cursor = engine::findObjectOfType<Vt::GameSDK::Cursor::CursorPosition>();
    ASSERT_NE(cursor, nullptr);
  }
  engine::Vec2 screenOf(engine::Vec2 plane) const {
    const engine::Vec3 s = Vt::GameSDK::Cursor::ConstructionPlane::PlaneToScreenPosition(camera, plane);
    return {s.x, s.y};
  }
  // Steers the cursor with the left stick onto the plane point, as a player would.
  void cursorTo(engine::Vec2 plane) {
    // A feedback loop: each pass measures the offset still left in pixels and plays one frame of
    // stick towards it. The target is projected anew each time, so the aim holds even if the
    // camera moves meanwhile.
    for (int i = 0; i < 400; ++i) {
      const engine::Vec2 d = screenOf(plane) - cursor->RawCursorPosition_SS();
      const float far = d.magnitude();
      // Within 3 pixels counts as arrived. The stick has to be zeroed here, or it would keep its
      // last push and carry the cursor on. Returning early also keeps far above zero for the
      // division below.
      if (far < 3.0f) {
        play({"pad axis 0 LeftX 0", "pad axis 0 LeftY 0"});
        return;
      }
      // The offset's direction with a length of far / 12, held between 0.3 and 1. At 30 pixels the
      // stick is pushed fully, at 6 by 0.5, and at 3 the 0.25 is raised to 0.3, so it slows near
      // the point but does not stall.
      const engine::Vec2 push = d * (std::clamp(far / 12.0f, 0.3f, 1.0f) / far);
      play({"pad axis 0 LeftX " + std::to_string(push.x), "pad axis 0 LeftY " + std::to_string(push.y)});
    }
    play({"pad axis 0 LeftX 0", "pad axis 0 LeftY 0"});
    // Leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as
    // well.
    FAIL() << "the cursor did not reach " << plane.x << ", " << plane.y;
  }
  static bool linkBetween(engine::Vec2 a, engine::Vec2 b) {
    for (auto* l : V::VidadeLinkComponent::linksRegistry().elements) {
      const engine::Vec2 p = l->getJoint(0)->buildPosition(), q = l->getJoint(1)->buildPosition();
      // Either joint may be the link's first, so both orders count as the same link.
      if ((p == a && q == b) || (p == b && q == a)) return true;
    }
    return false;
  }
  // The text for missing states matches no real mode, so a comparison fails with a readable
  // message instead of reading through null.
  [[nodiscard]] std::string ingame() const { return states ? states->getState(app::kIngameLayer) : "(no states)"; }
  engine::Camera* camera = nullptr;
  Vt::GameSDK::Cursor::CursorPosition* cursor = nullptr;
};

// The first level's bridge (the shipped solution's three planks) built with the stick and A, run
// with Start and finished with A.
TEST_F(VirtualPadLevelTest, ABridgeBuiltWithThePadCarriesTheSurvivorsToTheFinish) {
  // Four points give planks of length 3, 2 and 3 from one anchor to the other.
  const engine::Vec2 points[] = {{-4, 0}, {-1, 0}, {1, 0}, {4, 0}};
  ASSERT_NO_FATAL_FAILURE(cursorTo(points[0]));
  press(Button::A);
  // The first press only began the chain; each press from here on completes a plank at the point
  // and lets the next one start there, so the link is checked straight after it.
  for (int i = 1; i < 4; ++i) {
    ASSERT_NO_FATAL_FAILURE(cursorTo(points[i]));
    press(Button::A);
    EXPECT_TRUE(linkBetween(points[i - 1], points[i])) << "link " << i;
  }
  // Four presses must leave exactly three links, with no stray plank from a point in between.
  EXPECT_EQ(V::VidadeLinkComponent::linksRegistry().elements.size(), 3u);
  EXPECT_TRUE(V::VidadeLinkComponent::previewLinksRegistry().elements.empty()) << "the chain ends on the far anchor";
  shot("pad_built.png");
  press(Button::Start);
  ASSERT_EQ(ingame(), app::kSimulateMode) << "Start runs the bridge";
  // The run is stepped until the level can be finished, for at most 3000 frames; the A press below
  // counts on that.
  ASSERT_TRUE(app().stepUntil([] { return Vt::GameSDK::Levels::LevelFinishHandler::instance()->canFinishLevel(); }, 3000))
      << "the survivors crossed";
  step(3);
  shot("pad_crossed.png");
  press(Button::A);
  EXPECT_TRUE(app().stepUntil([&] { return ingame() == "Finish"; }, 60)) << "A finishes the level";
}

// While the pause shows, the arrow keys and the D-pad walk its buttons and the camera stays;
// once the run goes on, the arrow keys pan the camera again.
TEST_F(VirtualPadLevelTest, ThePauseTakesTheArrowKeysFromTheCamera) {
  auto* mover = engine::findObjectOfType<Vt::GameSDK::CameraMovement2D::CameraMover>();
  ASSERT_NE(mover, nullptr);
  press(Button::Start);
  ASSERT_EQ(ingame(), app::kSimulateMode);
  press(Button::Back);
  ASSERT_EQ(ingame(), app::kPauseMode) << "Back pauses";
  step(3);
  shot("pad_pause.png");
  // Taken once the pause has settled, so camera movement from the run before it does not count
  // against the check below.
  const engine::Vec2 at = mover->CameraCenterOnPlane();
  key(engine::Key::Down);
  const std::string first = selectedName();
  EXPECT_NE(first, "(none)") << "the first key frames a button";
  // Each key is held for 12 frames, the same hold that has to pan the camera at the end of this
  // test, so a camera still listening would show it.
  for (engine::Key k : {engine::Key::Down, engine::Key::Right, engine::Key::Up, engine::Key::Left}) {
    app().input().keyDown(k);
    step(12);
    app().input().keyUp(k);
    step(2);
  }
  EXPECT_LT((mover->CameraCenterOnPlane() - at).magnitude(), 1e-4f) << "the camera stays while the pause shows";
  key(engine::Key::Down);
  EXPECT_NE(selectedName(), "(none)");

  // The options over the pause are walked too, and Back returns to the pause.
  engine::Transform* open = find("OptionsWhilePaused")->transform().find("Options");
  // The main menu has a control called Options too, so this one is searched for under the pause's
  // own object.
  ASSERT_NE(open, nullptr);
  ASSERT_NO_FATAL_FAILURE(choose(open->sceneObject()));
  step(5);
  ASSERT_TRUE(shown("OptionsScreen"));
  engine::SceneObject* row = find("OptionsContent")->getComponentInChildren<engine::ui::Slider>()
                                 ? &find("OptionsContent")->getComponentInChildren<engine::ui::Slider>()->sceneObject()
                                 : nullptr;
  // The first slider of the list serves as the target; the conditional above keeps a list without
  // sliders from being read through null, and it fails here instead.
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(walkTo(*row)) << "stuck at " << selectedName();
  shot("pad_pause_options.png");
  ASSERT_NO_FATAL_FAILURE(choose(*find("OptionsBack")));
  step(3);
  EXPECT_FALSE(shown("OptionsScreen"));
  // Closing the options must leave the pause in place; B below then acts on the pause and not on
  // the options screen.
  EXPECT_EQ(ingame(), app::kPauseMode) << "still paused";

  press(Button::B);
  ASSERT_EQ(ingame(), app::kSimulateMode) << "B resumes";
  // A fresh starting point, since the run is going again and the earlier position belongs to the
  // pause.
  const engine::Vec2 resumed = mover->CameraCenterOnPlane();
  app().input().keyDown(engine::Key::Right);
  step(12);
  app().input().keyUp(engine::Key::Right);
  step(2);
  // Shows that the arrows were only lent to the pause: holding Right must now move the view's
  // centre towards larger x by more than 0.1.
  EXPECT_GT(mover->CameraCenterOnPlane().x, resumed.x + 0.1f) << "after the pause the arrows pan again";
}

}  // namespace
