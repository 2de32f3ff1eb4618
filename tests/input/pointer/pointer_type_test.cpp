/*
 * Checks how the pointer type moves between touch, mouse and controller, and what follows from it:
 * the cursor, the screen tolerance and the visibility of objects. Simulated input is noticed by
 * the setter at the next step(), and the setter reports a type to the manager, which refuses the
 * mouse until 0.5 s have passed since the last TOUCH report. Tests of detection therefore start
 * with setter() and count frames, while tests of the manager's own rules call setLastPointerType
 * directly.
 */
#include <gtest/gtest.h>

#include "engine/platform/screen.h"
#include "input/pointer/pointer_type_visibility.h"
#include "tests/input/remap_test_support.h"

namespace remaptest {
namespace {

class PointerTypeTest : public RemapInputTest {
 protected:
  // Moves the mouse a little in each of n frames.
  void moveMouseFor(int frames) {
    // The position carries on from call to call, so each frame brings a real movement and no frame
    // counts as idle.
    for (int i = 0; i < frames; ++i) {
      mouseX_ += 3.0f;
      app().input().mouseMove({mouseX_, 100.0f});
      step();
    }
  }
  // Reaches MOUSE the honest way: a mouse moving for more than 0.5 s.
  void becomeMouse() {
    setter();
    // 40 frames of 1/60 s are about 0.67 s, enough to outlast the wait of 0.5 s.
    moveMouseFor(40);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(PointerTypeManager::LastPointerType(), PointerType::MOUSE);
  }
  float mouseX_ = 10.0f;
};

TEST_F(PointerTypeTest, MouseTakesOverFromTouchOnlyAfterHalfASecondWithoutBreak) {
  setter();
  ASSERT_EQ(PointerTypeManager::LastPointerType(), PointerType::TOUCH);
  moveMouseFor(18);  // 0.3 s
  // Idle frames report TOUCH again and so restart the wait; the 0.3 s of movement before them are
  // lost.
  step(5);
  EXPECT_EQ(PointerTypeManager::LastPointerType(), PointerType::TOUCH);
  EXPECT_FALSE(log().contains("Switch last pointer type"));

  const float lastTouch = manager().lastTouchInputTime();
  int switchedAt = -1;
  // One frame at a time, so that the exact frame of the switch is known; the bound of 40 ends the
  // loop if it does not come.
  for (int i = 0; i < 40 && switchedAt < 0; ++i) {
    moveMouseFor(1);
    if (PointerTypeManager::LastPointerType() == PointerType::MOUSE) switchedAt = i;
  }
  ASSERT_GE(switchedAt, 0);
  // The first frame more than 0.5 s after the last TOUCH report: the 30th moving frame
  // (30 x 16 667 us), counted from 0.
  EXPECT_EQ(switchedAt, 29);
  EXPECT_GT(Time::realtimeSinceStartup() - lastTouch, 0.5f);
  EXPECT_EQ(log().count("[PointerTypeManager] Switch last pointer type from TOUCH to MOUSE"), 1);
  EXPECT_TRUE(devices().cursorVisible());
}

TEST_F(PointerTypeTest, TouchAndControllerTakeOverAtOnce) {
  becomeMouse();
  app().input().touchBegin(1, {50, 50}).mouseMove({500, 500});  // touch wins over the mouse in one frame
  step();
  EXPECT_EQ(PointerTypeManager::LastPointerType(), PointerType::TOUCH);
  EXPECT_FALSE(devices().cursorVisible());
  app().input().touchEnd(1);
  // An ended finger still counts in its last frame, so a second frame is needed to be rid of it.
  step(2);
  app().input().padConnect(0);
  step();
  app().input().padAxis(0, static_cast<int>(GamepadAxis::LeftX), 0.8f);
  step();
  EXPECT_EQ(PointerTypeManager::LastPointerType(), PointerType::CONTROLLER);
  EXPECT_FALSE(devices().cursorVisible());
  EXPECT_TRUE(log().contains("Switch last pointer type from TOUCH to CONTROLLER"));
}

TEST_F(PointerTypeTest, PenAndKeyboardRules) {
  setter();
  // With Delete held, 40 frames of movement that would otherwise bring in the mouse still count as
  // touch.
  app().input().keyDown(Key::Delete);
  moveMouseFor(40);
  EXPECT_EQ(PointerTypeManager::LastPointerType(), PointerType::TOUCH) << "a pen is a finger";
  app().input().keyUp(Key::Delete).keyDown(Key::W);
  // 20 frames are 0.33 s, too short for the keyboard to take over; the next 20 make 0.67 s.
  // Keyboard input is reported as MOUSE.
  step(20);
  EXPECT_EQ(PointerTypeManager::LastPointerType(), PointerType::TOUCH) << "keyboard waits 0.5 s";
  step(20);
  EXPECT_EQ(PointerTypeManager::LastPointerType(), PointerType::MOUSE);
}

TEST_F(PointerTypeTest, NoInputKeepsTheTypeAndTouchRenewsItsTimeStamp) {
  setter();
  const float t0 = manager().lastTouchInputTime();
  step(10);
  EXPECT_EQ(PointerTypeManager::LastPointerType(), PointerType::TOUCH);
  // No finger is down, yet the time moves on, because an idle frame reports the current type
  // again.
  EXPECT_GT(manager().lastTouchInputTime(), t0);
  becomeMouse();
  step(10);
  EXPECT_EQ(PointerTypeManager::LastPointerType(), PointerType::MOUSE);
}

TEST_F(PointerTypeTest, RepeatedReportsStayQuietAndSwitchesNotify) {
  setter();
  int events = 0;
  manager().OnInputTypeChanged.add([&] { ++events; });
  // TOUCH is already the current type, so this report raises no event; of the two CONTROLLER
  // reports below only the first is a switch.
  manager().setLastPointerType(PointerType::TOUCH);
  manager().setLastPointerType(PointerType::CONTROLLER);
  manager().setLastPointerType(PointerType::CONTROLLER);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(log().count("Switch last pointer type"), 1);
  manager().setLastPointerType(PointerType::MOUSE);  // within 0.5 s of the TOUCH report: dropped
  EXPECT_EQ(PointerTypeManager::LastPointerType(), PointerType::CONTROLLER);
}

TEST_F(PointerTypeTest, SetToControllerSuspendsAndResumesDetection) {
  PointerTypeSetter_Remap& s = setter();
  s.SetToController();
  EXPECT_TRUE(s.manuallySet);
  // The finger is never lifted, so it is still there to be found once detection resumes.
  app().input().touchBegin(0, {1, 1});
  step();
  EXPECT_EQ(PointerTypeManager::LastPointerType(), PointerType::CONTROLLER) << "detection is suspended";
  // The second call works as a toggle: it clears the flag but leaves the type alone until a frame
  // with detection has run.
  s.SetToController();
  EXPECT_FALSE(s.manuallySet);
  EXPECT_EQ(PointerTypeManager::LastPointerType(), PointerType::CONTROLLER);
  step();
  EXPECT_EQ(PointerTypeManager::LastPointerType(), PointerType::TOUCH) << "the finger is seen again";
}

TEST_F(PointerTypeTest, ScreenOffsetTolerance) {
  manager();
  struct Case {
    PointerType type;
    int width;
    float dpi;
    float expected;
  };
  // 30 dots/cm is 76.2 dpi: 0.25 cm gives 7.5 px, below the 10 px floor.
  const Case cases[] = {{PointerType::TOUCH, 1920, 76.2f, 10.0f},
                        {PointerType::TOUCH, 1920, 160.02f, 15.75f},  // 63 dots per cm
                        {PointerType::MOUSE, 1920, 96.0f, 19.2f},
                        {PointerType::CONTROLLER, 1920, 96.0f, 19.2f},
                        {PointerType::MOUSE, 800, 96.0f, 10.0f}};
  for (const Case& c : cases) {
    // A TOUCH report would restart the mouse's wait, so a mouse case goes through CONTROLLER
    // first.
    manager().setLastPointerType(c.type == PointerType::MOUSE ? PointerType::CONTROLLER : c.type);
    if (c.type == PointerType::MOUSE) {
      step(40);  // idle frames re-report the current type; CONTROLLER does not hold off the mouse
      manager().setLastPointerType(PointerType::MOUSE);
    }
    ASSERT_EQ(PointerTypeManager::LastPointerType(), c.type);
    Screen::setSize(c.width, 1080);
    Screen::setDpi(c.dpi);
    // Touch uses the first argument, in centimetres: 63 x 0.25 = 15.75 px. The other types use the
    // second, a share of the screen width: 1920 x 0.01 = 19.2 px, while 800 x 0.01 = 8 px is
    // raised to the floor of 10.
    EXPECT_NEAR(PointerTypeManager::GetScreenOffsetTolerance(0.25f, 0.01f), c.expected, 0.02f)
        << static_cast<int>(c.type) << " " << c.width;
  }
}

TEST_F(PointerTypeTest, VisibilityFollowsThePointerType) {
  using Vt::GameSDK::PlayerInput::PointerTypeVisibility;
  setter();
  auto& v = add<PointerTypeVisibility>("OnlyForControllers");
  v.pointerType = PointerType::CONTROLLER;
  v.sceneObject().setActive(true);
  step(2);
  // Runs the queued updates, so that the visibility has been decided before it is read.
  drain();
  // Comparing with a filled optional also fails if no decision has been made yet.
  EXPECT_EQ(v.isVisible(), std::optional<bool>(false));
  setter().SetToController();
  drain();
  EXPECT_EQ(v.isVisible(), std::optional<bool>(true));
}

}  // namespace
}  // namespace remaptest
