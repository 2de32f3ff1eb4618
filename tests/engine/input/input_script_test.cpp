/*
 * Parses input scripts, in which each line names a frame, a device and an event, and then plays
 * one through a running engine. Parsing yields a list of events with their frames, kept in script
 * order; faults come as an exception with file, line and reason. The last test hands such a list
 * to the application's input, which delivers each event when its frame is reached.
 */
#include <gtest/gtest.h>

#include "engine/input/input_devices.h"
#include "engine/input/input_script.h"
#include "engine/testing/engine_test.h"

namespace engine {
namespace {

TEST(InputScript, ParsesEveryDevice) {
  const auto events = parseInputScript(
      "# a comment\n"
      "\n"
      "1 key down Left Ctrl\n"
      "2 mouse move 10.5 20\n"
      "2 mouse down 0   # trailing comment\n"
      "3 mouse wheel 0 -1\n"
      "4 touch begin 7 100 200\n"
      "5 touch cancel 7\n"
      "6 pad connect 2 My Pad\n"
      "7 pad axis 2 lefty -0.5\n"
      "8 pad down 2 DPadUp\r\n",
      "s.txt");
  // Eleven lines give nine events, as the comment and the blank line yield none. An assertion,
  // because the checks below index into the list.
  ASSERT_EQ(events.size(), 9u);
  EXPECT_EQ(events[0].event.kind, InputEventKind::KeyDown);
  EXPECT_EQ(events[0].event.key, Key::LeftControl);
  EXPECT_EQ(events[1].event.value, Vec2(10.5f, 20));
  EXPECT_EQ(events[2].event.kind, InputEventKind::MouseButtonDown);
  EXPECT_EQ(events[5].event.kind, InputEventKind::TouchCancel);
  EXPECT_EQ(events[6].event.name, "My Pad");
  // Element names are matched without regard to case: "lefty" is the axis LeftY.
  EXPECT_EQ(events[7].event.element, static_cast<int>(GamepadAxis::LeftY));
  EXPECT_FLOAT_EQ(events[7].event.value.x, -0.5f);
  // The last line ends in "\r\n", so this name would not be found if the carriage return stayed
  // attached to it.
  EXPECT_EQ(events[8].event.element, static_cast<int>(GamepadButton::DPadUp));
  EXPECT_EQ(events[8].frame, 8);
}

TEST(InputScript, MalformedLinesNameFileAndLine) {
  struct Case {
    const char* text;
    int line;
    const char* reason;
  };
  const Case cases[] = {
      {"1 key down Space\nx key down Space\n", 2, "frame must be a whole number"},
      {"0 key down Space\n", 1, "outside"},
      {"5 key down Space\n3 key up Space\n", 2, "comes before"},
      {"1 key down Nope\n", 1, "unknown key 'Nope'"},
      {"1 key press Space\n", 1, "down or up"},
      {"1 mouse move 10\n", 1, "expected"},
      {"1 mouse move 10 abc\n", 1, "y must be a number"},
      {"1 mouse down 3\n", 1, "outside 0..2"},
      {"\n\n1 touch begin 1 2\n", 3, "expected"},
      {"1 pad axis 9 LeftX 0\n", 1, "pad slot 9"},
      {"1 pad axis 0 Sideways 0\n", 1, "unknown pad axis"},
      {"1 pad axis 0 LeftX 1.5\n", 1, "-1..1"},
      {"1 pad down 0 Jump\n", 1, "unknown pad button"},
      {"1 joystick down\n", 1, "unknown device"},
      {"1\n", 1, "expected"},
      {"1 mouse\n", 1, "missing event"},
  };
  for (const Case& c : cases) {
    try {
      (void)parseInputScript(c.text, "in.txt");
      // Reached only when the parser accepted a faulty line.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const InputScriptError& e) {
      EXPECT_EQ(e.file(), "in.txt");
      EXPECT_EQ(e.line(), c.line) << c.text;
      EXPECT_NE(std::string(e.what()).find("in.txt:" + std::to_string(c.line) + ": "), std::string::npos);
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

TEST(InputScript, MissingFileIsRefused) {
  EXPECT_THROW((void)loadInputScript("/nonexistent/script.txt"), InputScriptError);
}

class InputScriptRun : public testing::EngineTest {};

TEST_F(InputScriptRun, ScriptDrivesTheDevicesFrameByFrame) {
  // Queued before the scene starts, so that no frame named in the script has passed when the first
  // step runs.
  app().input().append(parseInputScript("2 key down Return\n3 key up Return\n3 touch begin 1 5 5\n", "t"));
  startEmpty();
  step();  // frame 1
  EXPECT_FALSE(InputDevices::current().keyboard().held(Key::Return));
  step();  // frame 2
  EXPECT_TRUE(InputDevices::current().keyboard().pressed(Key::Return));
  step();  // frame 3
  EXPECT_TRUE(InputDevices::current().keyboard().released(Key::Return));
  // The key release and the touch share frame 3, and both have to arrive in the same step.
  EXPECT_EQ(InputDevices::current().touch().count(), 1);
}

}  // namespace
}  // namespace engine
