// A level-scene fixture for tests that drive a level's tactic screen: clicks at the screen's
// own size, the survivor, slot and option picks, the aim handle's drag, a game controller's
// stick, and the tactic screen's selections as the tests read them.
#pragma once
#include <string>
#include <vector>

#include "engine/base/math/vec2.h"
#include "engine/core/scene_object.h"
#include "tests/app/support/level_scene_test.h"

namespace Morn::Tactics {
class Character;
class DecisionHandler;
class Waypoint;
class WaypointDecisionSlot;
}  // namespace Morn::Tactics

namespace Morn::Entities::Humanoid {
class PhysicsEntity_Protagonist;
class PhysicsEntity_AI_Zombie;
}  // namespace Morn::Entities::Humanoid

namespace app::testing {

class TacticScreenTest : public LevelSceneTest {
 protected:
  // Tests of the whole tactic screen use the interface's reference size (the game's window).
  [[nodiscard]] virtual engine::Vec2 screenSize() const { return {1280, 720}; }
  [[nodiscard]] engine::Vec2 centre() const { return screenSize() * 0.5f; }
  void TearDown() override;

  // A left click at pixels from the screen's centre.
  void click(engine::Vec2 fromCentre);
  [[nodiscard]] const std::string& ingame() const;
  // Steps until the in-game layer is in the state; false when the frames ran out first.
  [[nodiscard]] bool stepUntilIngame(const std::string& state, int maxFrames);

  // The component of the object of that name, or null.
  template <class C>
  [[nodiscard]] static C* named(const char* name) {
    engine::SceneObject* o = engine::SceneObject::find(name);
    return o ? o->getComponent<C>() : nullptr;
  }
  // The names of the active children of a list's object (empty without the object).
  [[nodiscard]] static std::vector<std::string> entries(const char* list);
  [[nodiscard]] static Morn::Entities::Humanoid::PhysicsEntity_Protagonist* survivorNamed(const std::string& name);
  [[nodiscard]] static Morn::Entities::Humanoid::PhysicsEntity_AI_Zombie* zombieNamed(const std::string& name);
  [[nodiscard]] static const Morn::Tactics::Character* character(const std::string& id);
  // The tactic screen's selected survivor and slot, through their bindings.
  [[nodiscard]] static const Morn::Tactics::Character* selectedCharacter();
  [[nodiscard]] static Morn::Tactics::WaypointDecisionSlot* selectedSlot();
  // The survivor's slot at the test's waypoint.
  [[nodiscard]] Morn::Tactics::WaypointDecisionSlot& slotOf(const std::string& id, int index) const;

  void pickSurvivor(int index);
  void pickSlot(int index);
  // The option at that place of the row, or the one of that name (a failure when there is none).
  void pickOption(int index);
  void pickOption(const std::string& name);
  [[nodiscard]] static int optionIndex(const std::string& name);
  void resume();
  // Presses the aim handle and drags it to the angle (degrees from straight up, positive to
  // the left) and the distance (0..1 of its reach) with the mouse.
  void dragHandle(float degrees, float distance = 1.0f);

  // Connects pad 0 and makes the controller the last pointer; the mouse is back at tear-down.
  void useController();
  // Holds the left stick at (x, y) for some frames, then lets it go.
  void stick(float x, float y, int frames);

  Morn::Tactics::DecisionHandler* handler = nullptr;
  Morn::Tactics::Waypoint* waypoint = nullptr;

 private:
  bool usedController_ = false;
};

}  // namespace app::testing
