// The menu button opens the cheat menu only in debug builds; the visibility follows the menu.
#include <gtest/gtest.h>

#include "core/core_types.h"
#include "core/debug/cheat_menu/cheat_gui_access.h"
#include "core/debug/cheat_menu/cheat_gui_button.h"
#include "engine/core/scene_object.h"
#include "engine/loop/application.h"
#include "engine/testing/engine_test.h"

namespace {

using namespace Vt::Essentials::CheatGui;

class CheatGuiButtonTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The types are registered first because addMenu() looks the menu up by its registered name.
    Vt::Essentials::registerCoreTypes(app().types());
    startEmpty();
    button = &engine::SceneObject::create("Button").addComponent<CheatGuiButton>();
  }
  void addMenu() {
    const engine::TypeInfo* menuType = app().types().find("Vt.Essentials.CheatGui.CheatGui");
    // A failed assert leaves only this helper, not the test that called it.
    ASSERT_NE(menuType, nullptr);
    engine::SceneObject::create("Menu").addComponent(*menuType);
  }
  CheatGuiButton* button = nullptr;
};

TEST_F(CheatGuiButtonTest, WithoutAMenuTheClickOnlyLogs) {
  engine::Application::setDebugBuild(true);
  button->onClicked();
  EXPECT_LOGGED(log(), "No singleton component CheatGui found in the scene.");
  // No value means that there is no menu at all, which is different from false, a menu that is
  // closed.
  EXPECT_FALSE(cheatGuiEnabled().has_value());
}

TEST_F(CheatGuiButtonTest, OpensInDebugBuildsAndClosesOtherwise) {
  addMenu();
  EXPECT_EQ(cheatGuiEnabled(), std::optional<bool>(false));
  engine::Application::setDebugBuild(true);
  button->onClicked();
  EXPECT_EQ(cheatGuiEnabled(), std::optional<bool>(true));
  engine::Application::setDebugBuild(false);
  // The click does not toggle: it sets the visibility to the debug flag, so an open menu closes
  // outside debug builds. The click after it shows that a closed one stays closed instead of
  // opening again.
  button->onClicked();
  EXPECT_EQ(cheatGuiEnabled(), std::optional<bool>(false));
  button->onClicked();
  EXPECT_EQ(cheatGuiEnabled(), std::optional<bool>(false));
}

}  // namespace
