/*
 * Checks how queued input events become keyboard, mouse, touch and pad state, frame by frame. A
 * step applies the events due in that frame, and pressed, released, delta and wheel values
 * describe that frame alone, while held and position persist. The mouse can hold events back for
 * later frames when a press, a drag and a release would otherwise fall together. The key name
 * tests need no engine and compare the name table with SDL.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_keyboard.h>

#include <cctype>
#include <string>

#include "engine/input/input_devices.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/event_system.h"

namespace engine {
namespace {

class InputDevicesTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // An empty scene keeps other content from taking part in the frames under test.
    startEmpty();
  }
  InputDevices& in() { return InputDevices::current(); }
};

// Held follows the key's state, while pressed and released are true just in the frame of the
// change; a second step without events clears them.
TEST_F(InputDevicesTest, KeyEdgesLastOneFrame) {
  app().input().keyDown(Key::Space);
  step();
  EXPECT_TRUE(in().keyboard().held(Key::Space));
  EXPECT_TRUE(in().keyboard().pressed(Key::Space));
  step();
  EXPECT_TRUE(in().keyboard().held(Key::Space));
  EXPECT_FALSE(in().keyboard().pressed(Key::Space));
  app().input().keyUp(Key::Space);
  step();
  EXPECT_FALSE(in().keyboard().held(Key::Space));
  EXPECT_TRUE(in().keyboard().released(Key::Space));
  step();
  EXPECT_FALSE(in().keyboard().released(Key::Space));
}

// With no motion between press and release both edges fit in one frame, and held already reads
// false. Code that looks only at held would miss such a tap.
TEST_F(InputDevicesTest, TapWithinOneFrameKeepsBothEdges) {
  app().input().mouseButton(0, true).mouseButton(0, false).keyDown(Key::A).keyUp(Key::A);
  step();
  EXPECT_TRUE(in().mouse().pressed(0));
  EXPECT_TRUE(in().mouse().released(0));
  EXPECT_FALSE(in().mouse().held(0));
  EXPECT_TRUE(in().keyboard().pressed(Key::A));
  EXPECT_TRUE(in().keyboard().released(Key::A));
}

// Three frames come out of one batch. The first ends at the press at (10, 10), the second takes
// both moves together, giving a delta of 50 - 10 = 40 with the button still held, and the third
// brings the release. Merged into one frame, the drag would have no frame in which the button is
// held at its end point.
TEST_F(InputDevicesTest, APressDragAndReleaseWithinOneFrameAreSeenInFramesOfTheirOwn) {
  app().input().mouseMove({10, 10}).mouseButton(0, true).mouseMove({30, 10}).mouseMove({50, 10}).mouseButton(0, false);
  step();
  EXPECT_EQ(in().mouse().position(), Vec2(10, 10)) << "where the button went down";
  EXPECT_TRUE(in().mouse().pressed(0));
  EXPECT_TRUE(in().mouse().held(0));
  step();
  EXPECT_EQ(in().mouse().position(), Vec2(50, 10)) << "dragged with the button held";
  EXPECT_EQ(in().mouse().delta(), Vec2(40, 0));
  EXPECT_TRUE(in().mouse().held(0));
  EXPECT_FALSE(in().mouse().pressed(0));
  step();
  EXPECT_TRUE(in().mouse().released(0));
  EXPECT_FALSE(in().mouse().held(0));
  EXPECT_FALSE(in().mouse().hasWaitingEvents());
  // A move of the next frame comes after what still waited.
  app().input().mouseButton(1, true).mouseMove({60, 10});
  // The press of button 1 is applied, but the move to (60, 10) has to wait behind it, so the old
  // position still shows.
  step();
  EXPECT_EQ(in().mouse().position(), Vec2(50, 10));
  app().input().mouseMove({70, 10});
  // The waiting move and the new one are applied together in order, and the later position (70,
  // 10) stands.
  step();
  EXPECT_EQ(in().mouse().position(), Vec2(70, 10));
  EXPECT_TRUE(in().mouse().held(1));
}

TEST_F(InputDevicesTest, MouseDeltaAndWheelAreThisFrameOnly) {
  app().input().mouseMove({10, 20});
  step();
  // Both wheel events fall in one frame and add up to 3; the delta is measured from the last
  // frame's position, (15, 18) - (10, 20) = (5, -2).
  app().input().mouseMove({15, 18}).wheel({0, 1}).wheel({0, 2});
  step();
  EXPECT_EQ(in().mouse().position(), Vec2(15, 18));
  EXPECT_EQ(in().mouse().delta(), Vec2(5, -2));
  EXPECT_EQ(in().mouse().wheel(), Vec2(0, 3));
  step();
  EXPECT_EQ(in().mouse().delta(), Vec2(0, 0));
  EXPECT_EQ(in().mouse().wheel(), Vec2(0, 0));
  EXPECT_FALSE(in().mouse().held(7));  // out of range reads as up
}

TEST_F(InputDevicesTest, TouchPhasesAcrossFrames) {
  app().input().touchBegin(3, {100, 100});
  step();
  ASSERT_EQ(in().touch().count(), 1);
  EXPECT_EQ(in().touch().touch(0).phase, TouchPhase::Began);
  // No event arrived for the finger, so Began gives way to Stationary without any help from the
  // sender.
  step();
  EXPECT_EQ(in().touch().touch(0).phase, TouchPhase::Stationary);
  app().input().touchMove(3, {110, 95});
  step();
  EXPECT_EQ(in().touch().touch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(in().touch().touch(0).deltaPosition, Vec2(10, -5));
  // An ended finger stays listed for the frame that reports its end, so the new finger is second
  // and the count is 2. It moves up to index 0 one frame later, which is why code has to follow a
  // finger by its id and not by its index.
  app().input().touchBegin(4, {300, 300}).touchEnd(3);
  step();
  ASSERT_EQ(in().touch().count(), 2);
  EXPECT_EQ(in().touch().touch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(in().touch().touch(1).fingerId, 4);
  step();
  ASSERT_EQ(in().touch().count(), 1);  // the ended finger is gone, order kept
  EXPECT_EQ(in().touch().touch(0).fingerId, 4);
  // Touches never move the mouse.
  EXPECT_EQ(in().mouse().position(), Vec2(0, 0));
}

TEST_F(InputDevicesTest, MoreFingersThanSlotsAreIgnored) {
  // Starts two fingers more than there are slots; the surplus is dropped and doesn't push out
  // earlier ones.
  for (int i = 0; i < TouchScreen::kMaxTouches + 2; ++i) app().input().touchBegin(i, {1.0f * i, 0});
  app().input().touchMove(99, {5, 5}).touchEnd(98);  // unknown fingers: nothing
  step();
  EXPECT_EQ(in().touch().count(), TouchScreen::kMaxTouches);
}

TEST_F(InputDevicesTest, GamepadConnectAxesButtonsAndEvent) {
  std::vector<std::pair<int, bool>> seen;
  in().gamepads().connectionChanged.add([&](int slot, bool on) { seen.emplace_back(slot, on); });
  // Queued before the connection and applied in that order, so the value is lost. The delta of 1.0
  // checked below confirms it: had 0.5 been kept, the delta would be 0.5.
  app().input().padAxis(1, 0, 0.5f);  // not connected: ignored
  app().input().padConnect(1);
  step();
  app().input().padAxis(1, static_cast<int>(GamepadAxis::LeftX), 2.0f).padButton(1, 0, true);
  step();
  const Gamepad& p = in().gamepads().pad(1);
  EXPECT_TRUE(p.connected);
  EXPECT_FLOAT_EQ(p.axis(GamepadAxis::LeftX), 1.0f);  // clamped
  EXPECT_FLOAT_EQ(p.axisDelta(0), 1.0f);
  EXPECT_TRUE(p.button(GamepadButton::A).pressed);
  EXPECT_EQ(in().gamepads().names(), std::vector<std::string>{"Scripted Controller"});
  step();
  // The stick still stands at 1.0, but it didn't move in this frame.
  EXPECT_FLOAT_EQ(in().gamepads().pad(1).axisDelta(0), 0.0f);
  app().input().padDisconnect(1);
  step();
  EXPECT_FALSE(in().gamepads().connected(1));
  EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{1, true}, {1, false}}));
  EXPECT_FALSE(in().gamepads().connected(-1));
}

TEST_F(InputDevicesTest, TimelineRunsByFrameNumber) {
  const std::int64_t now = engine().timeState().frameCount;
  // Two steps reach frame now + 2, where nothing has happened yet; the third reaches now + 3 and
  // delivers the key.
  app().input().at(now + 3, InputEvent::keyDown(Key::Escape));
  step(2);
  EXPECT_FALSE(in().keyboard().held(Key::Escape));
  step();
  EXPECT_TRUE(in().keyboard().pressed(Key::Escape));
}

TEST_F(InputDevicesTest, FocusLossReleasesEverything) {
  app().input().keyDown(Key::W).mouseButton(1, true).touchBegin(0, {1, 1});
  step();
  // Called between frames, it takes effect at once, without another step. Keys get a released edge
  // as usual, but touches end as Canceled, so that a lost focus can't pass for a lifted finger.
  in().releaseAll();
  EXPECT_FALSE(in().keyboard().held(Key::W));
  EXPECT_TRUE(in().keyboard().released(Key::W));
  EXPECT_FALSE(in().mouse().held(1));
  EXPECT_EQ(in().touch().touch(0).phase, TouchPhase::Canceled);
}

// Names are matched without regard to case, and an unknown or empty name gives no key.
TEST(KeyNames, RoundTripThroughSdlNames) {
  EXPECT_EQ(keyFromName("Space"), Key::Space);
  EXPECT_EQ(keyFromName("left ctrl"), Key::LeftControl);
  EXPECT_EQ(keyFromName("Escape"), Key::Escape);
  EXPECT_EQ(keyName(Key::Delete), "Delete");
  EXPECT_FALSE(keyFromName("NoSuchKey"));
  EXPECT_FALSE(keyFromName(""));
}

// Uses SDL itself as the reference for both directions, name from code and code from name.
TEST(KeyNames, TheBuiltInTableAnswersAsSdlDoesForEveryScancode) {
  int named = 0;
  for (int i = 0; i < kKeyCount; ++i) {
    const auto sc = static_cast<SDL_Scancode>(i);
    const std::string sdlName = SDL_GetScancodeName(sc);
    EXPECT_EQ(keyName(static_cast<Key>(i)), sdlName) << i;
    // SDL gives an empty name to codes it has no name for, and there is nothing to look up then.
    if (sdlName.empty()) continue;
    ++named;
    std::string upper = sdlName, lower = sdlName;
    // The cast to unsigned char is needed because toupper and tolower are undefined for negative
    // values other than EOF.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const std::string& name : {sdlName, upper, lower}) {
      // The expected code comes from SDL's reverse lookup and not from i, so a name shared by
      // several codes must resolve to the one SDL picks.
      const SDL_Scancode expected = SDL_GetScancodeFromName(name.c_str());
      const std::optional<Key> got = keyFromName(name);
      ASSERT_EQ(got.has_value(), expected != SDL_SCANCODE_UNKNOWN) << name;
      if (got) {
        EXPECT_EQ(static_cast<int>(*got), static_cast<int>(expected)) << name;
      }
    }
  }
  // Keeps the loop from passing without having compared anything, as it would if the names came
  // back empty.
  EXPECT_GT(named, 200);
  // The explicit length 10 covers "Space", the NUL and "junk"; without it the view would end at
  // the NUL by itself and prove nothing.
  EXPECT_EQ(keyFromName(std::string_view("Space\0junk", 10)), Key::Space) << "read up to a NUL, as SDL reads it";
}

}  // namespace
}  // namespace engine
