// The island level's tactic stop driven by a game controller: once a grenade is chosen, the
// stick turns the aim handle while the construction cursor stays where it was.
#include "tests/app/level_tactics_fixture.h"

#include <cmath>
#include <string>

#include "app/tactic_screen.h"
#include "input/cursor/cursor_position.h"
#include "input/manipulation/element_manipulation_lock.h"
#include "tactics/pivot/moveable_pivot.h"
#include "tactics/selection/decision_slot_bindings.h"

namespace {

using namespace tacticslevel;
using Vt::GameSDK::Cursor::CursorPosition;

class LevelTacticAimControllerTest : public LevelTacticsTest {
 protected:
  engine::Vec2 screenSize() const override { return {1280, 720}; }
};

TEST_F(LevelTacticAimControllerTest, TheStickTurnsTheGrenadeHandleAndLeavesTheConstructionCursor) {
  ASSERT_NO_FATAL_FAILURE(chooseMirasGrenade());
  ASSERT_TRUE(shown("AimFrame"));
  auto* pivot = engine::findObjectOfType<T::MoveablePivot>();
  ASSERT_NE(pivot, nullptr);
  CursorPosition* cursor = CursorPosition::instance();
  ASSERT_NE(cursor, nullptr);

  // Connecting the pad and switching to it; the switch itself centres the cursor.
  ASSERT_NO_FATAL_FAILURE(useController());
  EXPECT_TRUE(pivot->IsManipulating()) << "the controller always holds the handle";
  EXPECT_TRUE(Vt::GameSDK::ElementManipulationLock::IsLockedBy(pivot));

  const engine::Vec2 direction = pivot->Direction;
  const float distance = pivot->DistanceFract;
  const engine::Vec2 cursorAt = cursor->CursorPosition_SS();

  // Right and a little along the vertical axis: the handle turns to the right.
  stick(1.0f, 0.6f, 20);
  EXPECT_GT(std::fabs(pivot->Direction.x - direction.x) + std::fabs(pivot->Direction.y - direction.y), 0.05f)
      << direction.x << "," << direction.y << " -> " << pivot->Direction.x << "," << pivot->Direction.y;
  EXPECT_GT(pivot->Direction.x, direction.x) << "pushed to the right";
  EXPECT_NE(pivot->DistanceFract, distance) << "the vertical push changes the reach";
  EXPECT_EQ(cursor->CursorPosition_SS(), cursorAt) << "the construction cursor keeps its place";
  // The turn is kept with the slot.
  T::WaypointDecisionSlot& slot = slotOf("Mira", 0);
  ASSERT_TRUE(slot.getActionMeta(grenade()).has_value());
  const engine::Vec2 v = *slot.getActionMeta(grenade());
  EXPECT_NEAR(std::atan2(v.y, v.x), std::atan2(pivot->Direction.y, pivot->Direction.x), 0.01f);
}

}  // namespace
