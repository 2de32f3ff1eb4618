// The island level's tactic stop driven by a game controller: once a grenade is chosen, the
// stick turns the aim handle while the construction cursor stays where it was.
#include "tests/app/level_tactics_fixture.h"

#include <cmath>
#include <string>

#include "app/tactic_screen.h"
#include "engine/input/input_script.h"
#include "input/cursor/cursor_position.h"
#include "input/manipulation/element_manipulation_lock.h"
#include "input/pointer/pointer_type_manager.h"
#include "tactics/pivot/moveable_pivot.h"
#include "tactics/selection/decision_slot_bindings.h"

namespace {

using namespace tacticslevel;
using Vt::GameSDK::Cursor::CursorPosition;
using Vt::GameSDK::PlayerInput::PointerType;
using Vt::GameSDK::PlayerInput::PointerTypeManager;

std::vector<std::string> entries(const char* list) {
  std::vector<std::string> out;
  engine::SceneObject* o = engine::SceneObject::find(list);
  if (!o) return out;
  for (int i = 0; i < o->transform().childCount(); ++i)
    if (o->transform().child(i).sceneObject().activeSelf()) out.push_back(o->transform().child(i).sceneObject().name());
  return out;
}

class LevelTacticAimControllerTest : public LevelTacticsTest {
 protected:
  engine::Vec2 screenSize() const override { return {1280, 720}; }
  void TearDown() override {
    if (auto* m = PointerTypeManager::instance()) m->setLastPointerType(PointerType::MOUSE);
    LevelTacticsTest::TearDown();
  }
  void pickOption(const std::string& name) {
    const auto names = entries("Options");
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

TEST_F(LevelTacticAimControllerTest, TheStickTurnsTheGrenadeHandleAndLeavesTheConstructionCursor) {
  runToTheIsland();
  step(3);
  click({app::kTacticSurvivorsX, app::kTacticSurvivorsTopY});  // Mira
  click({app::tacticSlotX(0), app::kTacticSlotsY});
  pickOption("Throw_Grenade");
  step(2);
  ASSERT_TRUE(shown("AimFrame"));
  auto* pivot = engine::findObjectOfType<T::MoveablePivot>();
  ASSERT_NE(pivot, nullptr);
  CursorPosition* cursor = CursorPosition::instance();
  ASSERT_NE(cursor, nullptr);

  // Connecting the pad and switching to it; the switch itself centres the cursor.
  {
    const long long f = app().engine().timeState().frameCount + 1;
    app().input().append(engine::parseInputScript(std::to_string(f) + " pad connect 0\n", "pad"));
    step(2);
  }
  auto* pointers = PointerTypeManager::instance();
  ASSERT_NE(pointers, nullptr);
  pointers->setLastPointerType(PointerType::CONTROLLER);
  step(2);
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
