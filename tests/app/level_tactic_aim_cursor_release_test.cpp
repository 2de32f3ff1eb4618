// After the controller's stick turned the grenade's aim handle, letting the handle go leaves the
// construction cursor where it was: the next push moves it from there, by that push alone.
#include "tests/app/level_tactics_fixture.h"

#include <cmath>
#include <string>

#include "app/tactic_screen.h"
#include "engine/input/input_script.h"
#include "input/cursor/cursor_position.h"
#include "input/pointer/pointer_type_manager.h"
#include "tactics/pivot/moveable_pivot.h"

namespace {

using namespace tacticslevel;
using Vt::GameSDK::Cursor::CursorPosition;
using Vt::GameSDK::PlayerInput::PointerType;
using Vt::GameSDK::PlayerInput::PointerTypeManager;

class LevelTacticAimCursorReleaseTest : public LevelTacticsTest {
 protected:
  engine::Vec2 screenSize() const override { return {1280, 720}; }
  void TearDown() override {
    if (auto* m = PointerTypeManager::instance()) m->setLastPointerType(PointerType::MOUSE);
    LevelTacticsTest::TearDown();
  }
  void pickOption(const std::string& name) {
    engine::SceneObject* list = engine::SceneObject::find("Options");
    ASSERT_NE(list, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < list->transform().childCount(); ++i)
      if (list->transform().child(i).sceneObject().activeSelf()) names.push_back(list->transform().child(i).sceneObject().name());
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) click({app::tacticOptionX(static_cast<int>(i), static_cast<int>(names.size())), app::kTacticOptionsY});
  }
  // Holds the left stick at (x, y) for some frames, then lets it go.
  void stick(float x, float y, int frames) {
    const long long f = app().engine().timeState().frameCount + 1;
    const std::string s = std::to_string(f) + " pad axis 0 LeftX " + std::to_string(x) + "\n" + std::to_string(f) +
                          " pad axis 0 LeftY " + std::to_string(y) + "\n" + std::to_string(f + frames) +
                          " pad axis 0 LeftX 0\n" + std::to_string(f + frames) + " pad axis 0 LeftY 0\n";
    app().input().append(engine::parseInputScript(s, "stick"));
    step(frames + 2);
  }
};

TEST_F(LevelTacticAimCursorReleaseTest, TheCursorStaysPutWhenTheAimHandleLetsGo) {
  runToTheIsland();
  step(3);
  click({app::kTacticSurvivorsX, app::kTacticSurvivorsTopY});  // Mira
  click({app::tacticSlotX(0), app::kTacticSlotsY});
  pickOption("Throw_Grenade");
  step(2);
  ASSERT_TRUE(shown("AimFrame"));
  CursorPosition* cursor = CursorPosition::instance();
  ASSERT_NE(cursor, nullptr);
  {
    const long long f = app().engine().timeState().frameCount + 1;
    app().input().append(engine::parseInputScript(std::to_string(f) + " pad connect 0\n", "pad"));
    step(2);
  }
  auto* pointers = PointerTypeManager::instance();
  ASSERT_NE(pointers, nullptr);
  pointers->setLastPointerType(PointerType::CONTROLLER);
  step(2);

  // Aiming: a long push to the right turns the handle and leaves the cursor.
  const engine::Vec2 held = cursor->CursorPosition_SS();
  stick(1.0f, 0.0f, 30);
  ASSERT_EQ(cursor->CursorPosition_SS(), held);

  // The slot takes a move instead: the handle goes, the controller stays.
  handler->setWaypointDecision(slotOf("Mira", 0), move(Direction::Right), false);
  step(3);
  ASSERT_FALSE(shown("AimFrame"));
  ASSERT_EQ(PointerTypeManager::LastPointerType(), PointerType::CONTROLLER);
  EXPECT_EQ(cursor->CursorPosition_SS(), held) << "letting go moves nothing";

  // A short push to the left moves the cursor left of where it was held, by a short way.
  stick(-1.0f, 0.0f, 3);
  const engine::Vec2 after = cursor->CursorPosition_SS();
  EXPECT_LT(after.x, held.x) << "from " << held.x << " to " << after.x;
  EXPECT_NEAR(after.y, held.y, 0.5f);
}

}  // namespace
