/*
 * Drives the cursor delegators with scripted input, one engine step at a time, and checks what
 * they raise. A counting subclass isolates the bookkeeping of registering in the base class. The
 * tests of the real cursor delegator collect its CursorMoved events in a list, together with the
 * flag that tells a delta from an absolute position. The pointer type in use decides how input
 * becomes an event, so the controller and mouse tests set it before they create the cursor. The
 * last test reads the lines that the tester component writes to the log.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/screen.h"
#include "input/delegators/cursor_input_delegator_remap.h"
#include "input/delegators/remap_touch_controller_tester.h"
#include "tests/input/remap_test_support.h"

namespace remaptest {
namespace {

using Vt::GameSDK::PlayerInput::Remap::AInputDelegator_Remap;
using Vt::GameSDK::PlayerInput::Remap::CursorInputDelegator_Remap;
using Vt::GameSDK::PlayerInput::Remap::RemapTouchControllerTester;

// Counts the calls that reach the two hooks, so a repeated Register or UnRegister that changes
// nothing can be told from one that takes effect.
class CountingDelegator : public AInputDelegator_Remap {
  ENGINE_TYPE(CountingDelegator, "Tests.CountingDelegator", AInputDelegator_Remap)
 public:
  int registers = 0, unregisters = 0;

 protected:
  void _Register() override { ++registers; }
  void _UnRegister() override { ++unregisters; }
};

struct Moves {
  std::vector<std::pair<Vec2, bool>> list;
  // The flag is true for controller movement since the last frame and false for an absolute touch
  // or mouse position.
  void onMoved(Vec2 v, bool delta) { list.emplace_back(v, delta); }
};

class CursorDelegatorTest : public RemapInputTest {
 protected:
  void SetUp() override {
    RemapInputTest::SetUp();
    app().types().add<CountingDelegator>();
    manager();
  }
  CursorInputDelegator_Remap& cursor(Moves& m) {
    auto& c = make<CursorInputDelegator_Remap>("Cursor");
    // The listener is attached before the step, so an event raised in the cursor's first frame is
    // recorded too.
    c.CursorMoved.add(&m, &Moves::onMoved);
    step();
    return c;
  }
  void useConstructionMaps() {
    // All maps go off first, so that the Construction bindings alone drive the actions.
    player().disableAllMaps();
    player().enableCategory("Construction");
  }
};

TEST_F(CursorDelegatorTest, RegistrationIsIdempotentAndEndsWithTheDisable) {
  auto& d = make<CountingDelegator>("D");
  step();
  EXPECT_FALSE(d.IsRegistered());  // the base never registers by itself
  EXPECT_EQ(d.Player(), &player());
  d.Register();
  d.Register();
  EXPECT_EQ(d.registers, 1);
  // Disabling already unregisters, so the explicit UnRegister below finds nothing to do and the
  // count stays at 1.
  d.setEnabled(false);
  EXPECT_EQ(d.unregisters, 1);
  EXPECT_FALSE(d.IsRegistered());
  d.UnRegister();
  EXPECT_EQ(d.unregisters, 1);
}

TEST_F(CursorDelegatorTest, AReconfiguredLibraryLeavesNoStalePlayer) {
  auto& d = make<CountingDelegator>("D");
  step();
  ASSERT_EQ(d.Player(), &player());
  actions().configure(actions::ActionConfig::parse(R"({"actions": [{"name": "A"}]})", "other.json"));
  // The old player has to be gone at once, without a step in between, and the pointer stays null
  // until the next enable.
  EXPECT_EQ(d.Player(), nullptr);
  d.setEnabled(false);
  d.setEnabled(true);
  EXPECT_EQ(d.Player(), &player()) << "the next enable takes the new player";
}

TEST_F(CursorDelegatorTest, ReEnablingRegistersTheCursorAgain) {
  Moves m;
  auto& c = cursor(m);
  EXPECT_TRUE(c.IsRegistered());
  c.setEnabled(false);
  EXPECT_FALSE(c.IsRegistered());
  c.setEnabled(true);
  EXPECT_TRUE(c.IsRegistered());
}

TEST_F(CursorDelegatorTest, ControllerMovementFollowsTheSpeedCurveAndScreenWidth) {
  Screen::setSize(960, 540);
  manager().setLastPointerType(PointerType::CONTROLLER);
  app().input().padConnect(0);
  step();
  useConstructionMaps();
  Moves m;
  cursor(m);
  ASSERT_TRUE(m.list.empty());
  const float dt = static_cast<float>(app().frameTime());
  app().input().padAxis(0, static_cast<int>(GamepadAxis::LeftX), 1.0f);
  step();
  ASSERT_EQ(m.list.size(), 1u);
  EXPECT_TRUE(m.list[0].second);
  // With the stick fully over, the first frame moves at 50 units per second. After more than a
  // second of holding, the speed is 325, which is 6.5 times as fast.
  EXPECT_NEAR(m.list[0].first.x, 100.0f * dt / 2.0f, 0.05f);
  EXPECT_FLOAT_EQ(m.list[0].first.y, 0.0f);
  step(70);  // past 1 s of holding
  EXPECT_NEAR(m.list.back().first.x / dt, 325.0f, 0.5f);
  app().input().padAxis(0, static_cast<int>(GamepadAxis::LeftX), 0.0f);
  step();
  // One event from the first step and 70 from the hold make 71. The frame with the centred stick
  // adds none, and it also ends the hold, so the next push starts at 50 units per second again.
  const std::size_t count = m.list.size();
  EXPECT_EQ(count, 71u) << "a frame without input raises nothing";
  app().input().padAxis(0, static_cast<int>(GamepadAxis::LeftX), 1.0f);
  step();
  EXPECT_NEAR(m.list.back().first.x, 100.0f * dt / 2.0f, 0.05f) << "restarts at the slow end";
}

TEST_F(CursorDelegatorTest, TouchRaisesOneFingerOrTheMidpointOfTwo) {
  Moves m;
  cursor(m);
  // Fingers stay down, so the three steps see one, two and three touches. The second event is the
  // midpoint of (100, 100) and (200, 300), which is (150, 200).
  app().input().touchBegin(1, {100, 100});
  step();
  app().input().touchBegin(2, {200, 300});
  step();
  app().input().touchBegin(3, {0, 0});
  step();
  ASSERT_EQ(m.list.size(), 2u) << "three fingers raise nothing";
  EXPECT_EQ(m.list[0], std::make_pair(Vec2(100, 100), false));
  EXPECT_EQ(m.list[1], std::make_pair(Vec2(150, 200), false));
}

TEST_F(CursorDelegatorTest, MouseRaisesTheAbsolutePositionEveryFrameAndUnregisteredNothing) {
  manager().setLastPointerType(PointerType::CONTROLLER);
  step(40);
  manager().setLastPointerType(PointerType::MOUSE);
  ASSERT_EQ(PointerTypeManager::LastPointerType(), PointerType::MOUSE);
  Moves m;
  auto& c = cursor(m);
  app().input().mouseMove({40, 50});
  step(3);
  // One event comes from the step inside cursor() and three from here, although the mouse moved
  // only once.
  ASSERT_EQ(m.list.size(), 4u);
  EXPECT_EQ(m.list.back(), std::make_pair(Vec2(40, 50), false));
  c.UnRegister();
  step(3);
  EXPECT_EQ(m.list.size(), 4u);
}

TEST_F(CursorDelegatorTest, TesterLogsButtonsAndAxes) {
  useConstructionMaps();
  auto& t = add<RemapTouchControllerTester>("Tester");
  t.logButtons = true;
  t.sceneObject().setActive(true);
  step();
  EXPECT_TRUE(t.IsRegistered());
  app().input().mouseButton(0, true);
  step();
  app().input().mouseButton(0, false);
  step();
  // The press was logged a frame earlier, so it is matched without a frame number. The release and
  // the short press both belong to the current frame.
  const std::string f = std::to_string(Time::frameCount());
  EXPECT_TRUE(log().contains(": Build pressed"));
  EXPECT_TRUE(log().contains(f + ": Build released"));
  EXPECT_TRUE(log().contains(f + ": Toogle")) << "a short press of Toggle";
  // A second click straight after the first is logged as Delete, in the frame of its release.
  app().input().mouseButton(0, true);
  step();
  app().input().mouseButton(0, false);
  step();
  EXPECT_TRUE(log().contains(std::to_string(Time::frameCount()) + ": Delete")) << "second press within the window";
  t.logAxis = true;
  app().input().wheel({0, 2});
  step();
  EXPECT_TRUE(log().contains(std::to_string(Time::frameCount()) + " -- False -- False -- False"));
  EXPECT_TRUE(log().contains(std::to_string(Time::frameCount()) + ": PinchDelta 2.00"));
  t.setEnabled(false);
  // The count covers the whole action library, so zero shows that the disabled tester has taken
  // back every listener it added.
  EXPECT_EQ(actions().listenerCount(), 0u);
}

}  // namespace
}  // namespace remaptest
