// The levels manager's debug-menu rows: they are listed by the cheat menu, overwrite the
// highest won level (also downwards), unlock everything, and load a level from its button.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/cheats/cheat_gui_cursor.h"
#include "core/debug/cheat_menu/cheatable_members.h"
#include "engine/gui/gui_context.h"
#include "scenes/service/scene_deserializer.h"
#include "tests/levels/manager/levels_manager_fixture.h"

namespace levelstest {
namespace {

namespace CG = Vt::Essentials::CheatGui;

// Gives the manager's rows a GUI context of their own, with mouse input set by hand, so that a
// button can be pressed without a window.
class LevelsManagerDebugMenuTest : public LevelsManagerTest {
 protected:
  // Made after the engine's own, so that it is the current one.
  void SetUp() override {
    LevelsManagerTest::SetUp();
    gui = std::make_unique<engine::gui::GuiContext>();
    gui->setDisplaySize({1280, 720});
  }
  void TearDown() override {
    // The context goes first, in reverse order of SetUp, while the base fixture is still up.
    gui.reset();
    LevelsManagerTest::TearDown();
  }
  CG::Cursor draw(CG::Cursor cursor) { return manager->DrawLevelsButtons(cursor); }
  // Runs one GUI pass. The mouse state is written before beginPass so that the body draws with it,
  // and a click takes several calls with a changing `down`.
  void pass(engine::Vec2 at, bool down, const std::function<void()>& body) {
    gui->input().mousePosition = at;
    gui->input().mouseDown[0] = down;
    gui->beginPass(1.0f / 60.0f);
    body();
    gui->endPass();
  }
  std::unique_ptr<engine::gui::GuiContext> gui;
};

TEST_F(LevelsManagerDebugMenuTest, TheCheatMenuListsTheProgressRows) {
  start(3);
  std::optional<CG::CheatableComponent> listed = CG::CheatableComponent::TryConstruct(*manager, manager->sceneObject());
  ASSERT_TRUE(listed.has_value());
  ASSERT_EQ(listed->properties.size(), 1u);
  EXPECT_EQ(listed->properties[0].property->name, "HighestSucceededLevelCheat");
  EXPECT_TRUE(listed->properties[0].attribute.isWritable);
  ASSERT_EQ(listed->methods.size(), 1u);
  EXPECT_EQ(listed->methods[0].methodInfo->name, "UnlockAll");
  ASSERT_EQ(listed->customContents.size(), 1u);
  EXPECT_EQ(listed->customContents[0].methodInfo->name, "DrawLevelsButtons");
}

TEST_F(LevelsManagerDebugMenuTest, TheHighestWonLevelIsStoredAsWrittenAndUnlockAllMarksFortyDone) {
  // Six of the 48 levels are won, so writing 3 lowers the value, and the 40 set by UnlockAll stops
  // short of the table's end: level 41 stays open.
  LevelsManager& m = start(48, 6);
  int announced = 0;
  auto token = LevelsProfile::HighestSucceededLevelChanged.add([&] { ++announced; });
  m.setHighestSucceededLevelCheat(3);
  EXPECT_EQ(m.highestSucceededLevelCheat(), 3) << "a lower value is stored too";
  EXPECT_EQ(profile->highestSucceededLevel(), 3);
  EXPECT_FALSE(m.isDone(level(4)));
  m.UnlockAll();
  EXPECT_EQ(m.highestSucceededLevel(), 40);
  EXPECT_TRUE(m.isDone(level(40)));
  EXPECT_FALSE(m.isDone(level(41)));
  // One report for the lowering to 3 and one for the rise to 40.
  EXPECT_EQ(announced, 2);
  // The event belongs to the class and outlives this test, while the handler refers to a local
  // counter.
  LevelsProfile::HighestSucceededLevelChanged.remove(token);
}

TEST_F(LevelsManagerDebugMenuTest, ARowPerEpisodeAndAButtonPerLevelThatLoadsIt) {
  start(10);
  const float line = CG::lineHeight();
  const float button = CG::buttonHeight();
  const CG::Cursor top{0.0f, 0.0f, 400.0f};
  CG::Cursor end;
  // The mouse is kept off the rows, so this pass only measures their height.
  pass({-1, -1}, false, [&] { end = draw(top); });
  EXPECT_FLOAT_EQ(end.y, 2 * line + 10 * button) << "two episodes, eight and two levels";
  // Measuring outside a pass gives the same rows.
  EXPECT_FLOAT_EQ(draw(top).y, end.y);

  // The second level of episode 2 is level 10.
  const engine::Vec2 at{200.0f, line + 8 * button + line + button * 1.5f};
  // Hover, press and release over the same spot, one pass each, make up the click.
  pass(at, false, [&] { draw(top); });
  pass(at, true, [&] { draw(top); });
  pass(at, false, [&] { draw(top); });
  // The button only starts the load; the frames carry it on until the level is chosen.
  step(5);
  EXPECT_EQ(manager->selectedLevel(), &level(10));
  EXPECT_EQ(Vt::GameSDK::SceneDeserializer_Morn::selectedLevel(), std::optional<std::string>("Level10"));
}

}  // namespace
}  // namespace levelstest
