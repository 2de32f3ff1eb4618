/*
 * Feeds hand-built SDL events to the input translator and checks what the devices then report.
 * Each test starts from a zeroed SDL_Event, fills in the fields that matter and passes it through
 * feed, which hands it to SdlInput::handle together with the fixture's InputDevices. The expected
 * positions rest on the 1000 by 500 screen set in SetUp, with y counted upward from the bottom
 * edge. State builds up over the feeds of one test, since only an explicit beginFrame starts a new
 * frame.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/input/input_devices.h"
#include "engine/input/sdl_input.h"
#include "engine/platform/screen.h"

namespace engine {
namespace {

// SDL events built by hand: no video needed for the translation.
class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The screen size is static state that outlives the test, so TearDown has to reset it or later
    // tests would inherit 1000 by 500.
    devices.reset();
    Screen::setSize(1000, 500);
  }
  void TearDown() override {
    devices.reset();
    Screen::reset();
  }
  bool feed(const SDL_Event& e) { return sdl.handle(e, devices); }
  static SDL_Event key(Uint32 type, SDL_Scancode sc, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = sc;
    e.key.repeat = repeat;
    return e;
  }
  static SDL_Event motion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
  }
  static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  InputDevices devices;
  // Window points equal screen pixels here; y flips against a 500 pixel high screen.
  SdlInput sdl{[](int x, int y) { return Vec2(static_cast<float>(x), 500.0f - static_cast<float>(y)); }};
};

TEST_F(SdlInputTest, KeysIgnoreRepeatsAndTheBackButtonIsEscape) {
  EXPECT_TRUE(feed(key(SDL_KEYDOWN, SDL_SCANCODE_SPACE)));
  EXPECT_TRUE(devices.keyboard().pressed(Key::Space));
  // A press is reported for one frame only. Without this new frame the first key down would still
  // count as pressed and the repeat check below could not pass.
  devices.beginFrame(0.016f);
  feed(key(SDL_KEYDOWN, SDL_SCANCODE_SPACE, 1));
  EXPECT_FALSE(devices.keyboard().pressed(Key::Space));
  feed(key(SDL_KEYUP, SDL_SCANCODE_SPACE));
  EXPECT_TRUE(devices.keyboard().released(Key::Space));
  feed(key(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK));
  EXPECT_TRUE(devices.keyboard().held(Key::Escape));
}

TEST_F(SdlInputTest, TouchesBecomeFingersAndNeverMoveTheMouse) {
  feed(motion(10, 20));
  // The mapper turns y = 20 into 500 - 20 = 480.
  EXPECT_EQ(devices.mouse().position(), Vec2(10, 480));
  feed(finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
  feed(motion(300, 300, SDL_TOUCH_MOUSEID));  // SDL's mouse copy of the touch
  SDL_Event b{};
  b.type = SDL_MOUSEBUTTONDOWN;
  b.button.button = SDL_BUTTON_LEFT;
  b.button.which = SDL_TOUCH_MOUSEID;
  feed(b);
  ASSERT_EQ(devices.touch().count(), 1);
  // Finger coordinates are fractions of the screen measured from the top: 0.5 * 1000 = 500 and 500
  // - 0.25 * 500 = 375.
  EXPECT_EQ(devices.touch().touch(0).position, Vec2(500, 375));
  EXPECT_EQ(devices.mouse().position(), Vec2(10, 480));
  EXPECT_FALSE(devices.mouse().held(0));
  EXPECT_TRUE(devices.touch().supported());
  // The lift carries its own position, so the ended touch moves to 0.6 * 1000 = 600. It is still
  // listed because no new frame has begun.
  feed(finger(SDL_FINGERUP, 7, 0.6f, 0.25f));
  EXPECT_EQ(devices.touch().touch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(devices.touch().touch(0).position, Vec2(600, 375));

  devices.setSimulateMouseWithTouches(true);
  feed(motion(300, 300, SDL_TOUCH_MOUSEID));
  EXPECT_EQ(devices.mouse().position(), Vec2(300, 200)) << "when asked for, the copy moves the mouse";
}

TEST_F(SdlInputTest, WheelFollowsTheFlippedSettingAndFocusLossReleases) {
  SDL_Event w{};
  w.type = SDL_MOUSEWHEEL;
  w.wheel.y = 2;
  w.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  feed(w);
  EXPECT_EQ(devices.mouse().wheel(), Vec2(0, -2));
  // No key up follows, so W can only be let go by the focus loss itself.
  feed(key(SDL_KEYDOWN, SDL_SCANCODE_W));
  SDL_Event f{};
  f.type = SDL_WINDOWEVENT;
  f.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  EXPECT_FALSE(feed(f));  // the driver still sees it
  EXPECT_FALSE(devices.keyboard().held(Key::W));
}

TEST_F(SdlInputTest, EventsOfUnknownControllersAreIgnored) {
  // No controller was opened under id 42. Both events still count as handled, yet no gamepad may
  // appear.
  SDL_Event a{};
  a.type = SDL_CONTROLLERAXISMOTION;
  a.caxis.which = 42;
  a.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  a.caxis.value = 20000;
  EXPECT_TRUE(feed(a));
  SDL_Event r{};
  r.type = SDL_CONTROLLERDEVICEREMOVED;
  r.cdevice.which = 42;
  EXPECT_TRUE(feed(r));
  EXPECT_EQ(devices.gamepads().connectedCount(), 0);
}

}  // namespace
}  // namespace engine
