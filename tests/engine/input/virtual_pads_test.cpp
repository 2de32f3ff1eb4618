// Scripted pad events through SDL's virtual controllers: what reaches the devices comes back
// through SDL's game-controller events, as from a plugged-in pad.
#include <gtest/gtest.h>

#include "engine/input/input_devices.h"
#include "engine/input/input_script.h"
#include "engine/testing/engine_test.h"

namespace engine {
namespace {

class VirtualPadsTest : public testing::EngineTest {
 protected:
  // Without this setting the scripted pad lines would not take the route through SDL that these
  // tests are about.
  HeadlessConfig config() const override {
    HeadlessConfig c;
    c.virtualPads = true;
    return c;
  }
  // Runs script lines in the coming frame. Each line gets the next frame number as a prefix, so at
  // frame 10 "pad down 0 A" becomes "11 pad down 0 A"; the script is queued and one step plays it.
  // The last line may lack a newline: find then returns npos, substr stops at the end of the text
  // and the loop ends.
  void play(const std::string& lines) {
    const long long f = app().engine().timeState().frameCount + 1;
    std::string text;
    std::size_t start = 0;
    while (start < lines.size()) {
      const std::size_t end = lines.find('\n', start);
      text += std::to_string(f) + " " + lines.substr(start, end - start) + "\n";
      start = end == std::string::npos ? lines.size() : end + 1;
    }
    app().input().append(parseInputScript(text, "pad"));
    step();
  }
  // Looked up anew on each call, so an expectation reads the state left by the latest step.
  static const Gamepad& pad() { return InputDevices::current().gamepads().pad(0); }
};

TEST_F(VirtualPadsTest, AScriptedPadArrivesAsAStandardController) {
  startEmpty();
  play("pad connect 0 Test Pad");
  ASSERT_TRUE(pad().connected) << log().dump();
  EXPECT_EQ(pad().name, "Test Pad");
  EXPECT_FLOAT_EQ(pad().axis(GamepadAxis::TriggerLeft), 0.0f) << "triggers rest released";
  EXPECT_FLOAT_EQ(pad().axis(GamepadAxis::LeftX), 0.0f);

  // Every button of the standard layout keeps its place; sticks are up positive, triggers 0..1.
  for (GamepadButton b : {GamepadButton::A, GamepadButton::B, GamepadButton::Start, GamepadButton::Back,
                          GamepadButton::DPadUp, GamepadButton::DPadLeft, GamepadButton::RightShoulder}) {
    const std::string name = enumName(b);
    play("pad down 0 " + name);
    EXPECT_TRUE(pad().button(b).pressed) << name;
    // Scans the rest of the layout, so a button that lands in a wrong slot or sets two slots is
    // caught.
    for (int other = 0; other < Gamepad::kButtons; ++other) {
      if (other == static_cast<int>(b)) continue;
      EXPECT_FALSE(pad().buttonAt(other).held) << name << " also held " << other;
    }
    // The button has to go up before the next round, whose scan expects nothing else to be held.
    play("pad up 0 " + name);
    EXPECT_TRUE(pad().button(b).released) << name;
  }
  struct AxisCase {
    const char* line;
    GamepadAxis axis;
    float value;
  };
  // The cases run in order on one pad, so the last one shows the left trigger returning to rest
  // after 0.5.
  for (const AxisCase& c : {AxisCase{"pad axis 0 LeftX 0.5", GamepadAxis::LeftX, 0.5f},
                            AxisCase{"pad axis 0 LeftY 0.75", GamepadAxis::LeftY, 0.75f},
                            AxisCase{"pad axis 0 RightX -1", GamepadAxis::RightX, -1.0f},
                            AxisCase{"pad axis 0 RightY -0.25", GamepadAxis::RightY, -0.25f},
                            AxisCase{"pad axis 0 TriggerRight 1", GamepadAxis::TriggerRight, 1.0f},
                            AxisCase{"pad axis 0 TriggerLeft 0.5", GamepadAxis::TriggerLeft, 0.5f},
                            AxisCase{"pad axis 0 TriggerLeft 0", GamepadAxis::TriggerLeft, 0.0f}}) {
    play(c.line);
    // SDL carries axes as 16-bit integers, so a value such as 0.5 has no exact counterpart (0.5 *
    // 32767 = 16383.5) and needs a small tolerance.
    EXPECT_NEAR(pad().axis(c.axis), c.value, 0.002f) << c.line;
  }

  play("pad disconnect 0");
  EXPECT_FALSE(pad().connected);
  play("pad connect 0 Test Pad");
  EXPECT_TRUE(pad().connected) << "a pad plugged in again is seen again";
}

}  // namespace
}  // namespace engine
