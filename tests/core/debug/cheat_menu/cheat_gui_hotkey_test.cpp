// Ctrl+F12 opens and closes the debug menu in a running scene; F12 or Ctrl alone do nothing.
#include <gtest/gtest.h>

#include "core/core_types.h"
#include "core/debug/cheat_menu/cheat_gui_access.h"
#include "core/debug/cheat_menu/cheat_gui_hotkey.h"
#include "engine/core/scene_object.h"
#include "engine/core/tags_layers.h"
#include "engine/testing/engine_test.h"

namespace {

using namespace Vt::Essentials::CheatGui;

class CheatGuiHotkeyTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Vt::Essentials::registerCoreTypes(app().types());
    startEmpty();
    const engine::TypeInfo* menuType = app().types().find("Vt.Essentials.CheatGui.CheatGui");
    ASSERT_NE(menuType, nullptr);
    engine::SceneObject& menu = engine::SceneObject::create("Menu");
    menu.addComponent(*menuType);
    menu.addComponent<CheatGuiHotkey>();
    // Runs the loop once with menu and hotkey in place before a test presses a key.
    step();
  }
  // Holds all given keys down together for one step, then releases them and steps again, so the
  // next call starts from a fresh press and not from keys still held.
  void keys(std::initializer_list<engine::Key> held) {
    for (engine::Key k : held) app().input().keyDown(k);
    step();
    for (engine::Key k : held) app().input().keyUp(k);
    step();
  }
};

TEST_F(CheatGuiHotkeyTest, CtrlF12TogglesTheMenuAndNothingElseDoes) {
  EXPECT_TRUE(engine::Tags::exists(CheatGuiHotkey::kCheatableTag)) << "its tag is known with the types";
  ASSERT_EQ(cheatGuiEnabled(), std::optional<bool>(false));
  // Each key is pressed and released alone first. If a single key toggled the menu, two toggles
  // could cancel out here, so the chord below starts from a state checked only after both.
  keys({engine::Key::F12});
  keys({engine::Key::LeftControl});
  EXPECT_EQ(cheatGuiEnabled(), std::optional<bool>(false));
  keys({engine::Key::LeftControl, engine::Key::F12});
  EXPECT_EQ(cheatGuiEnabled(), std::optional<bool>(true));
  // The right control key counts as well, and the second chord closes what the first one opened.
  keys({engine::Key::RightControl, engine::Key::F12});
  EXPECT_EQ(cheatGuiEnabled(), std::optional<bool>(false));
}

}  // namespace
