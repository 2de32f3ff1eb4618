/*
 * Drives the action library with scripted device events and checks what players read and which
 * listeners fire. Events are queued on the application's input and take effect in the next step,
 * which runs one frame: the devices update, then the library maps elements to actions and calls
 * the listeners. A test therefore queues, steps and only then reads. Each fixture starts with an
 * empty scene and the small test configuration, so the actions are "Fire", "Aim" and "Back".
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/action_input.h"
#include "engine/input/input_devices.h"
#include "engine/testing/engine_test.h"
#include "tests/engine/input/actions/action_test_config.h"

namespace engine::actions {
namespace {

// Shortens access to the library and to player 0, both fetched anew at each call and not kept as
// pointers.
class ActionInputTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    startEmpty();
    // Comes after the engine start, because it replaces the configuration the library got there.
    ai().configure(test::smallConfig());
  }
  ActionInput& ai() { return ActionInput::current(); }
  Player& p0() { return *ai().player(0); }
  // The engine accessor isn't const, hence the cast; only the frame counter is read.
  std::int64_t frame() const { return const_cast<ActionInputTest*>(this)->engine().timeState().frameCount; }
};

// Held pattern per frame from the next frame on: '#' held, '.' up.
struct TimedCase {
  const char* name;
  EventKind kind;
  ListenerOptions options;
  // The first character is frame 1, so in ".###.." the press falls in frame 2 and the release in
  // frame 5.
  std::string pattern;
  std::vector<int> expected;  // frames (1 = first frame of the pattern) in which it fires
};

// One frame lasts 1/60 s. With time 0.05 and a press in frame 2, the listener fires in frame 5, as
// 3/60 = 0.05; a release in that frame comes too early and nothing fires. With time 0.02 it takes
// two frames, so presses in frames 2 and 8 fire in 4 and 10, once each however long the key stays
// down.
TEST_F(ActionInputTest, TimedListenerKindsAt60Fps) {
  // The release kinds judge the hold when it ends: ten held frames are about 0.167 s, inside
  // 0.1..1.0. A double press uses up both of its presses, so four taps released in frames 3, 5, 7
  // and 9 fire in 5 and 9, but not in 7.
  const TimedCase cases[] = {
      {"just pressed", EventKind::JustPressed, {}, ".###..", {2}},
      {"just released", EventKind::JustReleased, {}, ".###..", {5}},
      {"pressed every held frame", EventKind::Pressed, {}, ".###..", {2, 3, 4}},
      {"held long enough", EventKind::JustPressedForTime, {.time = 0.05f}, ".######..", {5}},
      {"released too early", EventKind::JustPressedForTime, {.time = 0.05f}, ".###..", {}},
      {"zero time fires at the press", EventKind::JustPressedForTime, {.time = 0.0f}, ".##..", {2}},
      {"once per press", EventKind::JustPressedForTime, {.time = 0.02f}, ".####..####.", {4, 10}},
      {"short press in range", EventKind::PressedForTimeJustReleased, {.minTime = 0.0f, .maxTime = 0.3f}, ".###..", {5}},
      {"long press out of range", EventKind::PressedForTimeJustReleased, {.minTime = 0.0f, .maxTime = 0.3f},
       ".#########################..", {}},
      {"long press in a late range", EventKind::PressedForTimeJustReleased, {.minTime = 0.1f, .maxTime = 1.0f},
       ".##########..", {12}},
      {"double press", EventKind::DoublePressJustReleased, {}, ".##..##...", {8}},
      {"presses too far apart", EventKind::DoublePressJustReleased, {}, std::string(".##") + std::string(30, '.') + "##..", {}},
      {"third press starts anew", EventKind::DoublePressJustReleased, {}, ".#.#.#.#..", {5, 9}},
  };
  for (const TimedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string& pattern = c.pattern;
    std::vector<int> fired;
    // Taken before the first step, so the difference in the listener is 1 in the pattern's first
    // frame.
    const std::int64_t base = frame();
    auto token = ai().addListener(p0(), "Fire", c.kind, [&](const ActionEventData& e) {
      EXPECT_EQ(e.actionName, "Fire");
      fired.push_back(static_cast<int>(frame() - base));
    }, c.options);
    ASSERT_TRUE(token);
    bool held = false;
    for (char ch : pattern) {
      const bool want = ch == '#';
      // Only changes are sent; between them the device keeps the key's state by itself.
      if (want && !held) app().input().keyDown(Key::Space);
      if (!want && held) app().input().keyUp(Key::Space);
      held = want;
      step();
    }
    // A pattern ending in '#' would leave Space down, and the next case would then get no new
    // press.
    if (held) {
      app().input().keyUp(Key::Space);
      step();
    }
    step(40);  // let the double-press window run out before the next case
    EXPECT_EQ(fired, c.expected);
    // The cases share one library, so a listener left in place would go on adding to this case's
    // list, which is gone by then.
    EXPECT_TRUE(ai().removeListener(token));
  }
}

// Key A counts as -1 through its negative contribution. When it goes up and the wheel turns by 3
// in the same frame, the axis reads 3 and its delta is 3 - (-1) = 4.
TEST_F(ActionInputTest, AxisFromKeysWheelAndStickTakesTheLargest) {
  std::vector<float> active;
  ai().addListener(p0(), "Aim", EventKind::AxisActive, [&](const ActionEventData& e) { active.push_back(e.axisValue); });
  app().input().keyDown(Key::A);
  step();
  EXPECT_FLOAT_EQ(p0().getAxis("Aim"), -1.0f);
  EXPECT_FALSE(p0().axisIsRelative("Aim"));
  app().input().keyUp(Key::A).wheel({0, 3});
  step();
  EXPECT_FLOAT_EQ(p0().getAxis("Aim"), 3.0f);
  EXPECT_TRUE(p0().axisIsRelative("Aim"));  // the wheel
  EXPECT_FLOAT_EQ(p0().getAxisDelta("Aim"), 4.0f);
  // Wheel motion belongs to a single frame, so without new events the axis falls back to 0, and
  // the listener adds no third value.
  step();
  EXPECT_FLOAT_EQ(p0().getAxis("Aim"), 0.0f);
  EXPECT_EQ(active, (std::vector<float>{-1.0f, 3.0f}));
}

// Two registrations with the same bad name give empty tokens and a single log line. Reading such
// an action yields the rest values, and removing an empty token just returns false.
TEST_F(ActionInputTest, UnknownActionLogsOnceAndNeverFires) {
  int calls = 0;
  auto a = ai().addListener(p0(), "NoSuchAction", EventKind::JustPressed, [&](const ActionEventData&) { ++calls; });
  auto b = ai().addListener(p0(), "NoSuchAction", EventKind::Pressed, [&](const ActionEventData&) { ++calls; });
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_FALSE(ai().removeListener(a));
  EXPECT_EQ(log().count("No action named \"NoSuchAction\""), 1);
  EXPECT_FALSE(p0().getButton("NoSuchAction"));
  EXPECT_FLOAT_EQ(p0().getAxis("NoSuchAction"), 0.0f);
  app().input().keyDown(Key::Space);
  step();
  EXPECT_EQ(calls, 0);
}

// Escape and Space stay down all the time; only the maps change. Taking away the map of a held key
// therefore looks like a release, which is why "Fire" reports button up in that frame.
TEST_F(ActionInputTest, CategoriesAndElementSwitches) {
  app().input().keyDown(Key::Escape).keyDown(Key::Space);
  step();
  EXPECT_FALSE(p0().getButton("Back"));  // its map starts disabled
  EXPECT_TRUE(p0().getButton("Fire"));
  p0().disableAllMaps();
  p0().enableCategory("Menu");
  step();
  EXPECT_TRUE(p0().getButton("Back"));
  EXPECT_FALSE(p0().getButton("Fire"));
  EXPECT_TRUE(p0().getButtonUp("Fire"));
  // Maps and elements are taken by reference, as a copy would leave the player's own map as it
  // was.
  for (auto& m : p0().maps())
    for (auto& e : m.elements)
      if (e.actionId == ai().actionId("Back")) e.enabled = false;
  step();
  EXPECT_FALSE(p0().getButton("Back"));
}

TEST_F(ActionInputTest, ATapWithinOneFrameStillPressesAndReleases) {
  std::vector<std::string> seen;
  ai().addListener(p0(), "Fire", EventKind::JustPressed, [&](const ActionEventData&) { seen.push_back("down"); });
  ai().addListener(p0(), "Fire", EventKind::JustReleased, [&](const ActionEventData&) { seen.push_back("up"); });
  app().input().mouseButton(0, true).mouseButton(0, false);
  // Two frames leave room for the release to be reported after the press.
  step(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "up"}));
}

TEST_F(ActionInputTest, ListenersFireInOrderAndMayRemoveOrAddDuringAPass) {
  std::vector<int> order;
  // Declared before the first listener so that its callback can capture it by reference; the token
  // is filled in only afterwards, before any event runs.
  ListenerToken second;
  ai().addListener(p0(), "Fire", EventKind::JustPressed, [&](const ActionEventData&) {
    order.push_back(1);
    ai().removeListener(second);
    ai().addListener(p0(), "Fire", EventKind::JustPressed, [&](const ActionEventData&) { order.push_back(3); });
  });
  second = ai().addListener(p0(), "Fire", EventKind::JustPressed, [&](const ActionEventData&) { order.push_back(2); });
  auto any = ai().addAnyJustPressedListener(p0(), [&](const ActionEventData& e) {
    EXPECT_EQ(e.actionName, "Fire");
    order.push_back(9);
  });
  app().input().keyDown(Key::Space);
  step();
  EXPECT_EQ(order, (std::vector<int>{1, 9}));  // the removed one is skipped, the added one waits
  // Left are the first listener, the one it added and the one for any press. The removed second
  // one no longer counts.
  EXPECT_EQ(ai().listenerCount(), 3u);
  EXPECT_TRUE(ai().removeListener(any));
  // A token works once; the second removal finds nothing and says so.
  EXPECT_FALSE(ai().removeListener(any));
}

// The throwing listener is registered first, so the second one runs only if the exception is
// caught per listener and doesn't end the pass.
TEST_F(ActionInputTest, ThrowingListenerIsLoggedAndOthersStillRun) {
  int ran = 0;
  ai().addListener(p0(), "Fire", EventKind::JustPressed, [](const ActionEventData&) { throw std::runtime_error("boom"); });
  ai().addListener(p0(), "Fire", EventKind::JustPressed, [&](const ActionEventData&) { ++ran; });
  app().input().keyDown(Key::Space);
  step();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(log().count("boom"), 1);
}

TEST_F(ActionInputTest, CustomControllerReadersRunInThePass) {
  CustomController* g = p0().findCustomController("Gadget");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(ai().findCustomController("Gadget"), g);
  EXPECT_EQ(p0().findCustomController("Other"), nullptr);
  int reads = 0;
  bool down = false;
  // Captures the flag by reference, so setting it later changes what the next pass reads. Of the
  // two declared buttons, the configuration binds button 1 to "Fire".
  g->setButtonReader([&](int id) {
    ++reads;
    return id == 1 && down;
  });
  // The value 99 would win on the axis if an id other than the single declared one were read.
  g->setAxisReader([](int id) { return id == 0 ? -0.25f : 99.0f; });
  step();
  EXPECT_EQ(reads, 2);  // every button, once per pass
  EXPECT_FLOAT_EQ(p0().getAxis("Aim"), -0.25f);
  down = true;
  step();
  EXPECT_TRUE(p0().getButtonDown("Fire"));
}

// A pad's maps exist only while it is connected. The default layout binds A and the left stick,
// "Swapped" binds B alone; B is held through the whole switch, so "Fire" changes only because of
// the maps.
TEST_F(ActionInputTest, JoysticksGetMapsOnConnectAndLayoutRulesSwapThem) {
  std::vector<std::pair<int, bool>> events;
  ai().controllerConnected.add([&](const ControllerEvent& e) { events.emplace_back(e.id, true); });
  ai().controllerDisconnected.add([&](const ControllerEvent& e) { events.emplace_back(e.id, false); });
  EXPECT_EQ(p0().joystickCount(), 0);
  app().input().padConnect(0);
  step();
  EXPECT_EQ(p0().joystickCount(), 1);
  app().input().padAxis(0, static_cast<int>(GamepadAxis::LeftX), 0.1f);  // inside the dead zone
  step();
  EXPECT_FLOAT_EQ(p0().getAxis("Aim"), 0.0f);
  app().input().padAxis(0, static_cast<int>(GamepadAxis::LeftX), 0.5f).padButton(0, static_cast<int>(GamepadButton::B), true);
  step();
  EXPECT_FLOAT_EQ(p0().getAxis("Aim"), 0.5f);
  EXPECT_FALSE(p0().getButton("Fire"));  // B fires only in the swapped layout
  // Turns on the one set and turns off the others; the maps follow only when the layout is applied
  // below.
  for (auto& set : p0().layoutManager().ruleSets()) set.enabled = set.tag == "SwapRules";
  p0().applyLayout();
  step();
  EXPECT_TRUE(p0().getButton("Fire"));
  app().input().padDisconnect(0);
  step();
  EXPECT_EQ(p0().joystickCount(), 0);
  // The pad went away with B still down, and the action must not stay pressed.
  EXPECT_FALSE(p0().getButton("Fire"));
  EXPECT_EQ(events, (std::vector<std::pair<int, bool>>{{0, true}, {0, false}}));
}

// List position and player number differ: the system player is at index 0 of the full list, while
// player number 0 is the first regular one. Unknown numbers give null, negative ones included.
TEST_F(ActionInputTest, PlayersListHoldsTheSystemPlayerFirst) {
  ASSERT_EQ(ai().players().size(), 2u);
  EXPECT_TRUE(ai().players()[0]->isSystem());
  ASSERT_EQ(ai().regularPlayers().size(), 1u);
  EXPECT_EQ(ai().regularPlayers()[0], &p0());
  EXPECT_TRUE(p0().isMouseAssigned());
  EXPECT_EQ(ai().player(1), nullptr);
  EXPECT_EQ(ai().player(-1), nullptr);
}

}  // namespace
}  // namespace engine::actions
