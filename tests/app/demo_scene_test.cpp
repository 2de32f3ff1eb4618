// The demo start scene, loaded headless and clicked through the event system.
#include <gtest/gtest.h>

#include "app/demo_scene.h"
#include "engine/core/scene_object.h"
#include "engine/platform/screen.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "framework/framework_types.h"
#include "framework/states/state_manager.h"

namespace {

// Boots the demo scene in an 800 by 600 screen and offers helpers to click its two buttons and
// read its state. Clicks go through the UI pointer directly, and objects are looked up by name on
// each call.
class DemoSceneTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The size fixes the screen centre at (400, 300), which the click positions are measured from.
    engine::Screen::setSize(800, 600);
    Vt::Essentials::registerFrameworkTypes(app().types());
    demo::registerDemoScene(app().scenes(), 0);
    startEmpty();
    step(3);
  }
  // Moves, presses and releases with a step after each, so that the event system sees them as
  // separate frames. True aims at the button for state B, false at the one for A.
  void click(bool toB) {
    auto& in = engine::ui::PointerInput::current();
    in.mouseMove(engine::Vec2{400, 300} + demo::demoButtonOffset(toB));
    step();
    in.mouseButton(0, true);
    step();
    in.mouseButton(0, false);
    step(2);
  }
  static engine::SceneObject* find(const char* name) { return engine::SceneObject::find(name); }
  Vt::Essentials::StateManager* manager() {
    auto* o = find("DemoStates");
    return o ? o->getComponent<Vt::Essentials::StateManager>() : nullptr;
  }
  // Has no null check, so the text object must be present and active.
  std::string stateText() { return find("StateText")->getComponent<engine::ui::Text>()->text(); }
};

// Follows one round trip from A to B and back, checking layer state, text, buttons and badge
// together.
TEST_F(DemoSceneTest, ButtonsSwitchTheDemoLayerAndTheTextFollows) {
  ASSERT_NE(manager(), nullptr);
  EXPECT_EQ(manager()->getState("Demo"), "A");
  EXPECT_EQ(stateText(), "Layer Demo is in state A");
  // The button pointers are fetched once and reused after the switches, whereas the badge is
  // looked up anew each time because an inactive object is not found.
  auto* toA = find("ToA")->getComponent<engine::ui::Button>();
  auto* toB = find("ToB")->getComponent<engine::ui::Button>();
  EXPECT_FALSE(toA->interactable());
  EXPECT_TRUE(toB->interactable());
  ASSERT_NE(find("StateBPanel"), nullptr);
  EXPECT_EQ(find("StateBBadge"), nullptr) << "hidden (inactive) while in A";

  click(true);
  EXPECT_EQ(manager()->getState("Demo"), "B");
  EXPECT_EQ(stateText(), "Layer Demo is in state B");
  EXPECT_TRUE(toA->interactable());
  EXPECT_FALSE(toB->interactable());
  // The lookup itself already needs an active badge, since it would give null otherwise.
  EXPECT_TRUE(find("StateBBadge")->activeSelf());

  // The greyed-out button ignores a second click.
  click(true);
  EXPECT_EQ(manager()->getState("Demo"), "B");

  click(false);
  EXPECT_EQ(manager()->getState("Demo"), "A");
  EXPECT_EQ(stateText(), "Layer Demo is in state A");
  EXPECT_EQ(find("StateBBadge"), nullptr);
}

}  // namespace

// A scripted game run (`--input-script`) has no test to drive the UI pointer: the raw mouse does.
class DemoSceneScriptedMouseTest : public DemoSceneTest {
 protected:
  engine::HeadlessConfig config() const override {
    engine::HeadlessConfig c;
    // Makes the UI pointer follow the input devices, which the test below relies on.
    c.uiPointerFromDevices = true;
    return c;
  }
};

// Sends the same move, press and release as the click helper, but into the app's raw input, so the
// state changes only if device input reaches the UI.
TEST_F(DemoSceneScriptedMouseTest, ARawMouseClickPressesTheButtonUnderIt) {
  ASSERT_NE(manager(), nullptr);
  const engine::Vec2 at = engine::Vec2{400, 300} + demo::demoButtonOffset(true);
  app().input().mouseMove(at);
  step();
  app().input().mouseButton(0, true);
  step();
  app().input().mouseButton(0, false);
  step(3);
  EXPECT_EQ(manager()->getState("Demo"), "B");
}
