// The island level played with the game controller alone once the bridge stands: Start runs
// it, the tactic stop is walked with the D-pad (survivors, slots, options, Resume) and A, the
// stick aims the grenade, A finishes the level and the finish screen goes back to the menu.
#include "tests/app/level_tactics_fixture.h"
#include "tests/app/support/pad_walking.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "app/controller_navigation.h"
#include "app/tactic_screen.h"
#include "engine/core/rect_transform.h"
#include "engine/ui/ui_module.h"
#include "engine/input/gamepads.h"
#include "engine/input/input_script.h"
#include "input/selectables/remap_selectable_root_binding.h"
#include "tactics/pivot/moveable_pivot.h"
#include "tactics/pivot/pivot_geometry.h"

namespace {

using namespace tacticslevel;
namespace Remap = Vt::GameSDK::PlayerInput::Remap;

class LevelTacticPadTest : public app::testing::PadWalking<LevelTacticsTest> {
 protected:
  // The pad is SDL's virtual controller, read back as a plugged-in one is.
  engine::HeadlessConfig config() const override {
    engine::HeadlessConfig c;
    c.virtualPads = true;
    return c;
  }
  engine::Vec2 screenSize() const override { return {1280, 720}; }
  // Pictures of the stop for a look, when LEVEL_TACTICS_SHOTS names a folder.
  void shot(const char* name) {
    if (const char* shots = std::getenv("LEVEL_TACTICS_SHOTS")) engine::ui::saveScreenshot((fs::path(shots) / name).string());
  }

  engine::SceneObject& option(const std::string& name) {
    engine::Transform* t = engine::SceneObject::find("Options")->transform().find(name);
    EXPECT_NE(t, nullptr) << name;
    return t->sceneObject();
  }
  engine::SceneObject& survivorEntry(int index) {
    return engine::SceneObject::find("Survivors")->transform().child(index).sceneObject();
  }
  engine::SceneObject& slot(int index) {
    for (engine::ui::Button* b : engine::SceneObject::find("Slots")->getComponentsInChildren<engine::ui::Button>())
      if (auto* own = b->sceneObject().getComponent<T::DecisionSlotRootBinding>(); own && own->isBound() &&
                                                                                    own->data()->slotIdx() == index)
        return b->sceneObject();
    ADD_FAILURE() << "no slot " << index;
    return *engine::SceneObject::find("Slots");
  }
  // Steers the handle with the stick to the angle (degrees from up, positive to the left) and reach.
  void aim(float degrees, float distance) {
    auto* pivot = engine::findObjectOfType<T::MoveablePivot>();
    ASSERT_NE(pivot, nullptr);
    const engine::Vec2 want = T::directionOfAngle(degrees) * distance;
    for (int i = 0; i < 80; ++i) {
      const engine::Vec2 now = pivot->Direction * pivot->DistanceFract;
      const engine::Vec2 d = want - now;
      if (d.magnitude() < 0.06f) return;
      const engine::Vec2 push = d.normalized() * std::min(1.0f, 0.3f + d.magnitude());
      stick(push.x, push.y, 2);
    }
    const engine::Vec2 now = pivot->Direction * pivot->DistanceFract;
    FAIL() << "aimed at " << now.x << ", " << now.y << " for " << want.x << ", " << want.y;
  }
};

TEST_F(LevelTacticPadTest, ThePadPlaysTheIslandThroughTheTacticStopToTheFinishAndTheMenu) {
  buildSpans();
  ASSERT_NO_FATAL_FAILURE(useController());
  press(Button::Start);
  ASSERT_EQ(ingame(), app::kSimulateMode) << "Start runs the bridge";
  ASSERT_TRUE(stepUntilIngame(app::kTacticMode, 3000)) << ingame();
  step(3);
  ASSERT_TRUE(shown("TacticScreen"));
  ASSERT_NE(selection(), nullptr) << "the stop starts on a control";

  // Mira: her first slot throws the grenade, aimed with the stick; her second goes right.
  ASSERT_NO_FATAL_FAILURE(choose(survivorEntry(0)));
  ASSERT_EQ(selectedCharacter(), character("Mira")) << selectedName();
  ASSERT_NO_FATAL_FAILURE(choose(slot(0)));
  ASSERT_EQ(selectedSlot(), &slotOf("Mira", 0));
  ASSERT_NO_FATAL_FAILURE(choose(option("Throw_Grenade")));
  ASSERT_EQ(slotOf("Mira", 0).selectedAction(), grenade());
  step(2);
  ASSERT_NO_FATAL_FAILURE(aim(-55.0f, 1.0f));  // the throw of the level's solution, full reach
  shot("pad_aimed.png");
  ASSERT_NO_FATAL_FAILURE(choose(slot(1)));
  ASSERT_NO_FATAL_FAILURE(choose(option("Move_Right")));
  EXPECT_EQ(slotOf("Mira", 1).selectedAction(), move(Direction::Right));
  // Tom, who waits: right.
  ASSERT_NO_FATAL_FAILURE(choose(survivorEntry(1)));
  ASSERT_EQ(selectedCharacter(), character("Tom"));
  ASSERT_NO_FATAL_FAILURE(choose(option("Move_Right")));
  EXPECT_EQ(slotOf("Tom", 0).selectedAction(), move(Direction::Right));
  ASSERT_TRUE(walkTo(*engine::SceneObject::find("TacticResume"))) << selectedName();
  shot("pad_resume.png");
  press(Button::A);
  ASSERT_EQ(ingame(), app::kSimulateMode) << "resumed with A";

  ASSERT_TRUE(app().stepUntil([] { return LevelFinishHandler::instance()->canFinishLevel(); }, 3000))
      << "Mira at " << survivorNamed("Mira")->capsule()->bottomRigidbody()->position().x << ", Tom at "
      << survivorNamed("Tom")->capsule()->bottomRigidbody()->position().x;
  step(3);
  press(Button::A);
  ASSERT_TRUE(stepUntilIngame("Finish", 60)) << "A finishes the level";
  step(3);
  ASSERT_NO_FATAL_FAILURE(choose(*engine::SceneObject::find("ToMenu")));
  ASSERT_TRUE(app().stepUntil([&] { return app().sceneManager().activeScene().name() == app::kMainMenuSceneName; }, 300))
      << log().dump();
}

}  // namespace
