/*
 * Checks how fingers and the Escape key become axes and buttons of custom controllers. Input
 * queued on app().input() takes effect at the next step(), when the handlers write it to the
 * controller found by its tag, and the tests read it back from there. The controllers come from
 * the loaded input configuration, so the last test replaces that configuration before it makes its
 * handlers.
 */
#include <gtest/gtest.h>

#include "engine/scene/instantiate.h"
#include "input/pointer/remap_touch_controller_handler.h"
#include "tests/input/remap_test_support.h"

namespace remaptest {
namespace {

using Vt::GameSDK::PlayerInput::Remap::RemapAndroidHardwareControllerHandler;
using Vt::GameSDK::PlayerInput::Remap::RemapTouchControllerHandler;

class TouchControllerTest : public RemapInputTest {
 protected:
  RemapTouchControllerHandler& handler(bool onRelease = true) {
    auto& h = add<RemapTouchControllerHandler>("Touch");
    h.touchButtonCallbacksOnFingersRelease = onRelease;
    h.sceneObject().setActive(true);
    return h;
  }
  // The lookup result is dereferenced unchecked, so this may be called only while the
  // configuration has the controller.
  actions::CustomController& controller() { return *player().findCustomController("TouchController"); }
  std::vector<float> axes() {
    std::vector<float> v;
    // Axes 0 and 1 hold the move of a single finger; axis 2 holds the x move of the midpoint
    // between two fingers and axis 4 the change of their distance.
    for (int i = 0; i < 5; ++i) v.push_back(controller().axis(i));
    return v;
  }
};

TEST_F(TouchControllerTest, GestureAxesStartAtZeroAndResetWhenTheFingerCountChanges) {
  handler();
  app().input().touchBegin(1, {100, 100});
  step();
  EXPECT_EQ(axes(), (std::vector<float>{0, 0, 0, 0, 0})) << "first reading";
  app().input().touchMove(1, {110, 95});
  step();
  // The values are differences from the previous frame: 110 - 100 = 10 and 95 - 100 = -5.
  EXPECT_EQ(axes(), (std::vector<float>{10, -5, 0, 0, 0}));
  app().input().touchBegin(2, {210, 95});
  step();
  EXPECT_EQ(axes(), (std::vector<float>{0, 0, 0, 0, 0})) << "two fingers: one-finger axes reset, two-finger ones begin";
  app().input().touchMove(2, {230, 95});  // midpoint +10 in x, distance +20
  step();
  // The midpoint goes from x = 160 to 170 and the distance from 100 to 120.
  EXPECT_EQ(axes(), (std::vector<float>{0, 0, 10, 0, 20}));
  app().input().touchEnd(2);
  step();  // the ended finger still counts in its last frame
  step();
  EXPECT_EQ(axes(), (std::vector<float>{0, 0, 0, 0, 0})) << "one finger again restarts with 0";
  app().input().touchMove(1, {120, 95});
  step();
  EXPECT_EQ(axes(), (std::vector<float>{10, 0, 0, 0, 0}));
}

TEST_F(TouchControllerTest, ButtonAfterASecondFingerDependsOnTheReleaseSetting) {
  for (bool onRelease : {true, false}) {
    SCOPED_TRACE(onRelease);
    auto& h = handler(onRelease);
    app().input().touchBegin(1, {100, 100});
    step();
    EXPECT_TRUE(controller().button(0));
    app().input().touchBegin(2, {200, 100});
    step();
    EXPECT_FALSE(controller().button(0));
    app().input().touchEnd(2);
    step(2);
    // Finger 1 is still down. With the release setting the button comes back for it; without, it
    // stays up until all fingers are lifted.
    EXPECT_EQ(controller().button(0), onRelease);
    app().input().touchEnd(1);
    step(2);
    EXPECT_FALSE(controller().button(0));
    EXPECT_EQ(h.maxFingersSinceReset(), 0);
    app().input().touchBegin(3, {100, 100});
    step();
    EXPECT_TRUE(controller().button(0)) << "all lifted: a fresh finger presses again";
    EXPECT_FALSE(controller().button(1));
    app().input().touchEnd(3);
    step(2);
    // A handler left alive would write to the same controller as the one of the next round.
    engine::destroy(h.sceneObject());
    step();
  }
}

TEST_F(TouchControllerTest, BackButtonIsEscape) {
  make<RemapAndroidHardwareControllerHandler>("Back");
  actions::CustomController& c = *player().findCustomController("AndroidHardwareController");
  app().input().keyDown(Key::Escape);
  step();
  EXPECT_TRUE(c.button(0));
  EXPECT_TRUE(player().getButton("Cancel")) << "the shipped maps bind it in the menu";
  app().input().keyUp(Key::Escape);
  step();
  EXPECT_FALSE(c.button(0));
}

TEST_F(TouchControllerTest, MissingControllerIsLoggedAndTheHandlerStaysInert) {
  // This configuration has one action and no custom controllers. It must be in place before the
  // handlers start and look for theirs.
  actions().configure(actions::ActionConfig::parse(R"({"actions": [{"name": "A"}]})", "none.json"));
  handler();
  make<RemapAndroidHardwareControllerHandler>("Back");
  EXPECT_TRUE(log().contains(
      "[RemapTouchControllerHandler] No CustomController with Tag \"TouchController\" is assigned to Player \"Player0\"",
      LogType::Error));
  EXPECT_TRUE(log().contains("[RemapAndroidHardwareControllerHandler] No CustomController with Tag \"AndroidHardwareController\""));
  // Nothing is checked afterwards: the frame with a finger down only has to pass without a
  // controller to write to.
  app().input().touchBegin(1, {1, 1});
  step();
}

}  // namespace
}  // namespace remaptest
