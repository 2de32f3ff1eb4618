/*
 * Feeds broken and valid configurations to the action library and checks what is refused, with
 * which message, and what state is left behind. The parser is tested on strings and reports
 * through an exception that carries file, line and reason. The default config goes another way:
 * loading returns false, the library stays unready and the same kind of message lands in the log.
 * The fixture tests start a whole engine to see that second path.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/actions/action_config.h"
#include "engine/actions/action_input.h"
#include "engine/loop/application.h"
#include "engine/testing/engine_test.h"

namespace engine::actions {
namespace {

TEST(ActionConfig, FaultsNameFileAndLine) {
  struct Case {
    std::string json;
    int line;
    const char* reason;
  };
  // Deeper than the line finder keeps pointers for: it once scanned such a file for ever.
  const std::string deep = "{\"deep\": " + std::string(300, '[') + std::string(300, ']') + ",\n\"actions\": 5}";
  // Rows differ in where the fault is found: in the JSON syntax, in the shape of the document, or
  // in names and ranges that need other entries. Button 4294967296 is 2^32, which would turn into
  // the valid button 0 if it were cut to 32 bits before the range check. For a custom controller
  // the range comes from its own declaration, so with 2 axes the index 2 is already outside 0..1.
  const Case cases[] = {
      // Every kind of parser fault is a line, never an uncaught exception.
      {"{\"doublePressWindow\":\n 1e999}", 2, "number overflow parsing '1e999'"},
      {"{\"actions\": [\n{\"name\": \"\xff\"}]}", 2, "not valid JSON"},
      {deep, 2, "\"actions\" must be a list"},
      {"{\"actions\": [{\"name\": \"A\"}], \"maps\": [{\"controller\": \"Mouse\", \"elements\": [{\"button\": 4294967296, \"action\": \"A\"}]}]}",
       1, "outside 0..2"},
      {"{\n  \"actions\": [\n    {\"name\": \"A\",}\n  ]\n}", 3, "not valid JSON"},
      {"[1, 2]", 1, "one JSON object"},
      {"{\n\"actions\": [\n{\"name\": \"A\"},\n{\"name\": \"A\"}\n]}", 4, "listed twice"},
      {"{\"actions\": [{\"name\": \"A\", \"type\": \"Trigger\"}]}", 1, "unknown action type 'Trigger'"},
      {"{\"actions\": [{\"name\": \"A\"}],\n\"maps\": [\n{\"controller\": \"Keyboard\", \"elements\": [\n"
       "{\"key\": \"Space\", \"action\": \"A\"},\n{\"key\": \"Spcae\", \"action\": \"A\"}]}]}",
       5, "unknown key 'Spcae'"},
      {"{\"actions\": [{\"name\": \"A\"}],\n\"maps\": [{\"controller\": \"Keyboard\", \"elements\": [\n"
       "{\"key\": \"Space\",\n \"action\": \"B\"}]}]}",
       4, "unknown action 'B'"},
      {"{\"maps\": [\n{\"elements\": []}]}", 2, "missing \"controller\""},
      {"{\"maps\": [{\"controller\": \"Toaster\"}]}", 1, "unknown controller 'Toaster'"},
      {"{\"actions\": [{\"name\": \"A\"}], \"maps\": [{\"controller\": \"Mouse\", \"elements\": [{\"button\": 5, \"action\": \"A\"}]}]}",
       1, "outside 0..2"},
      {"{\"actions\": [{\"name\": \"A\"}], \"maps\": [{\"controller\": \"Joystick\", \"elements\": [{\"axis\": \"Twist\", \"action\": \"A\"}]}]}",
       1, "unknown controller axis"},
      {"{\"actions\": [{\"name\": \"A\"}], \"maps\": [{\"controller\": \"Mouse\", \"elements\": [{\"key\": \"A\", \"action\": \"A\"}]}]}",
       1, "belongs in a Keyboard map"},
      {"{\"actions\": [{\"name\": \"A\"}], \"maps\": [{\"controller\": \"Mouse\", \"elements\": [{\"button\": 0, \"axis\": 1, \"action\": \"A\"}]}]}",
       1, "exactly one of"},
      {"{\"maps\": [{\"controller\": \"Custom\", \"tag\": \"Nope\"}]}", 1, "no custom controller with tag 'Nope'"},
      {"{\"actions\": [{\"name\": \"A\"}], \"customControllers\": [{\"tag\": \"T\", \"axes\": 2}],\n"
       "\"maps\": [{\"controller\": \"Custom\", \"tag\": \"T\", \"elements\": [\n{\"axis\": 2, \"action\": \"A\"}]}]}",
       3, "outside 0..1"},
      {"{\"doublePressWindow\": -1}", 1, "must lie in"},
      {"{\"actions\": {\"name\": \"A\"}}", 1, "must be a list"},
      {"{\"layoutRuleSets\": [{\"tag\": \"S\", \"rules\": [{\"controller\": \"Joystick\"}]}]}", 1, "missing \"layout\""},
  };
  for (const Case& c : cases) {
    try {
      (void)ActionConfig::parse(c.json, "cfg.json");
      // Reached only if parsing didn't throw; the text is cut because the deep case is over 600
      // characters long.
      ADD_FAILURE() << "accepted: " << c.json.substr(0, 200);
    } catch (const ActionConfigError& e) {
      EXPECT_EQ(e.file(), "cfg.json");
      EXPECT_EQ(e.line(), c.line) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
      // Searching backwards from position 0 can match only at the very start, so this demands that
      // the message begins with, for example, "cfg.json:2: ".
      EXPECT_EQ(std::string(e.what()).rfind("cfg.json:" + std::to_string(c.line) + ": ", 0), 0u) << e.what();
    }
  }
}

TEST(ActionConfig, MissingFileIsRefused) {
  EXPECT_THROW((void)ActionConfig::load("/nonexistent/actions.json"), ActionConfigError);
  // Neither a folder nor a device is read (/dev/zero once ran until memory was gone).
  for (const char* path : {"/", "/dev/zero"}) {
    // Both paths exist, so a plain test for existence would let them through; the message has to
    // show that the file type was the reason.
    try {
      (void)ActionConfig::load(path);
      ADD_FAILURE() << "read " << path;
    } catch (const ActionConfigError& e) {
      EXPECT_NE(std::string(e.what()).find("not a regular file"), std::string::npos) << e.what();
    }
  }
}

class ShippedConfig : public testing::EngineTest {};

TEST_F(ShippedConfig, LoadsAtStartAndDefinesEveryNamedAction) {
  // The drivers load it when they start.
  ActionInput& ai = ActionInput::current();
  // An assertion, since the lookups below mean nothing without a loaded configuration; the log
  // dump shows why loading failed.
  ASSERT_TRUE(ai.ready()) << log().dump();
  for (const char* name : {"Build", "BuildSwipe", "AutoBuild", "CancelBuild", "Delete", "DeleteTap", "Toggle", "Move", "Zoom",
                           "Submit", "Cancel", "MouseDown", "ScrollHorizontal", "ScrollVertical", "CursorHorizontal",
                           "CursorVertical", "Up", "Down", "Left", "Right", "Horizontal", "Vertical"})
    EXPECT_GE(ai.actionId(name), 0) << name;
  EXPECT_NE(ai.findCustomController("TouchController"), nullptr);
  EXPECT_NE(ai.findCustomController("AndroidHardwareController"), nullptr);
  ASSERT_NE(ai.player(0), nullptr);
  // Maps and rule sets are reached through player 0, so this also shows that the loaded
  // configuration was handed on to the player and not only parsed.
  bool menu = false, switchRules = false;
  for (const auto& m : ai.player(0)->maps()) menu |= m.category == "Menu";
  for (const auto& s : ai.player(0)->layoutManager().ruleSets()) switchRules |= s.tag == "SwitchRules";
  EXPECT_TRUE(menu);
  EXPECT_TRUE(switchRules);
  // Loading can succeed and still log errors, so the log is checked as well.
  EXPECT_EQ(log().countOfType(LogType::Error), 0) << log().dump();
}

TEST_F(ShippedConfig, MalformedFileLeavesTheLibraryUnreadyWithAClearLine) {
  // The broken file goes into the test's own data folder, under the relative path at which the
  // default config is looked up.
  const auto dir = dataDir() / "content";
  std::filesystem::create_directories(dir / "input");
  {
    std::ofstream out(dir / "input" / "actions.json");
    out << "{\n  \"actions\": [\n    {\"name\": 5}\n  ]\n}\n";
  }
  Application::setDataDir(dir.string());
  // The engine has already loaded a configuration at start. Resetting first makes sure that a
  // ready state afterwards could come only from the load below.
  ActionInput::current().reset();
  EXPECT_FALSE(ActionInput::current().loadDefaultConfig());
  EXPECT_FALSE(ActionInput::current().ready());
  EXPECT_TRUE(log().contains("actions.json:3: expected a text", LogType::Error)) << log().dump();
}

}  // namespace
}  // namespace engine::actions
