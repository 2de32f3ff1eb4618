// The island level played with the game controller alone once the bridge stands: Start runs
// it, the tactic stop is walked with the D-pad (survivors, slots, options, Resume) and A, the
// stick aims the grenade, A finishes the level and the finish screen goes back to the menu.
#include "tests/app/level_tactics_fixture.h"

#include <cmath>
#include <string>

#include "app/controller_navigation.h"
#include "app/tactic_screen.h"
#include "engine/core/rect_transform.h"
#include "engine/input/gamepads.h"
#include "engine/input/input_script.h"
#include "input/selectables/remap_selectable_root_binding.h"
#include "tactics/pivot/moveable_pivot.h"
#include "tactics/pivot/pivot_geometry.h"

namespace {

using namespace tacticslevel;
namespace Remap = Vt::GameSDK::PlayerInput::Remap;
using engine::GamepadButton;

class LevelTacticPadTest : public LevelTacticsTest {
 protected:
  engine::Vec2 screenSize() const override { return {1280, 720}; }

  void press(GamepadButton b) {
    const long long f = app().engine().timeState().frameCount + 1;
    const std::string name = engine::enumName(b);
    app().input().append(engine::parseInputScript(
        std::to_string(f) + " pad down 0 " + name + "\n" + std::to_string(f + 1) + " pad up 0 " + name + "\n", "pad"));
    step(3);
  }
  static Remap::RemapSelectable* selection() {
    engine::SceneObject* o = engine::SceneObject::find("ControllerNavigation");
    auto* b = o ? o->getComponent<Remap::RemapSelectableRootBinding>() : nullptr;
    return b && b->isBound() ? b->data().get() : nullptr;
  }
  static std::string selectedName() {
    Remap::RemapSelectable* s = selection();
    return s ? s->sceneObject().name() : "(none)";
  }
  static engine::Vec2 at(const engine::SceneObject& o) {
    const engine::Vec3 p = o.transform().position();
    return {p.x, p.y};
  }
  // Walks the D-pad towards the control, as a player does who looks at the screen.
  bool walkTo(const engine::SceneObject& target) {
    for (int presses = 0; presses < 24; ++presses) {
      Remap::RemapSelectable* s = selection();
      if (s != nullptr && &s->sceneObject() == &target) return true;
      if (s == nullptr) {
        press(GamepadButton::DPadDown);
        continue;
      }
      const engine::Vec2 d = at(target) - at(s->sceneObject());
      GamepadButton order[4];
      const bool horizontal = std::fabs(d.x) >= std::fabs(d.y);
      const GamepadButton h = d.x >= 0 ? GamepadButton::DPadRight : GamepadButton::DPadLeft;
      const GamepadButton v = d.y >= 0 ? GamepadButton::DPadUp : GamepadButton::DPadDown;
      order[0] = horizontal ? h : v;
      order[1] = horizontal ? v : h;
      bool moved = false;
      for (int k = 0; k < 2 && !moved; ++k) {
        press(order[k]);
        moved = selection() != s;
      }
      if (!moved) return false;
    }
    Remap::RemapSelectable* s = selection();
    return s != nullptr && &s->sceneObject() == &target;
  }
  void choose(const engine::SceneObject& target) {
    ASSERT_TRUE(walkTo(target)) << "stuck at " << selectedName() << " on the way to " << target.name();
    press(GamepadButton::A);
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
  press(GamepadButton::Start);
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
  ASSERT_NO_FATAL_FAILURE(aim(-45.0f, 0.8f));
  ASSERT_NO_FATAL_FAILURE(choose(slot(1)));
  ASSERT_NO_FATAL_FAILURE(choose(option("Move_Right")));
  EXPECT_EQ(slotOf("Mira", 1).selectedAction(), move(Direction::Right));
  // Tom, who waits: right.
  ASSERT_NO_FATAL_FAILURE(choose(survivorEntry(1)));
  ASSERT_EQ(selectedCharacter(), character("Tom"));
  ASSERT_NO_FATAL_FAILURE(choose(option("Move_Right")));
  EXPECT_EQ(slotOf("Tom", 0).selectedAction(), move(Direction::Right));
  ASSERT_NO_FATAL_FAILURE(choose(*engine::SceneObject::find("TacticResume")));
  ASSERT_EQ(ingame(), app::kSimulateMode) << "resumed with A";

  ASSERT_TRUE(app().stepUntil([] { return LevelFinishHandler::instance()->canFinishLevel(); }, 3000))
      << "Mira at " << survivorNamed("Mira")->capsule()->bottomRigidbody()->position().x << ", Tom at "
      << survivorNamed("Tom")->capsule()->bottomRigidbody()->position().x;
  step(3);
  press(GamepadButton::A);
  ASSERT_TRUE(stepUntilIngame("Finish", 60)) << "A finishes the level";
  step(3);
  ASSERT_NO_FATAL_FAILURE(choose(*engine::SceneObject::find("ToMenu")));
  ASSERT_TRUE(app().stepUntil([&] { return app().sceneManager().activeScene().name() == app::kMainMenuSceneName; }, 300))
      << log().dump();
}

}  // namespace
