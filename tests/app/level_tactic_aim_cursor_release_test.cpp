// After the controller's stick turned the grenade's aim handle, letting the handle go leaves the
// construction cursor where it was: the next push moves it from there, by that push alone.
#include "tests/app/level_tactics_fixture.h"

#include <cmath>
#include <string>

#include "app/tactic_screen.h"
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
};

TEST_F(LevelTacticAimCursorReleaseTest, TheCursorStaysPutWhenTheAimHandleLetsGo) {
  ASSERT_NO_FATAL_FAILURE(chooseMirasGrenade());
  ASSERT_TRUE(shown("AimFrame"));
  CursorPosition* cursor = CursorPosition::instance();
  ASSERT_NE(cursor, nullptr);
  ASSERT_NO_FATAL_FAILURE(useController());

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
