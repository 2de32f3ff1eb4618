/*
 * Drives a level's tactic screen the way a player does, by mouse and pad input, and reads the
 * result back from scene objects and bindings. The picks work out a place from the layout
 * constants and hand it to click, which needs the screen at the size screenSize() gives. Mouse
 * input goes straight to the current PointerInput, while pad input is written as script lines for
 * coming frames and appended to the app's input. A test has to set handler and waypoint before it
 * asks for a slot.
 */
#include "tests/app/support/tactic_screen_helpers.h"

#include <gtest/gtest.h>

#include "app/level_view.h"
#include "app/tactic_screen.h"
#include "engine/core/rect_transform.h"
#include "engine/input/input_script.h"
#include "engine/loop/engine.h"
#include "engine/ui/event_system.h"
#include "entities/humanoid/physics_entity_ai.h"
#include "entities/humanoid/physics_entity_protagonist.h"
#include "framework/states/state_manager.h"
#include "input/pointer/pointer_type_manager.h"
#include "tactics/areas/waypoint.h"
#include "tactics/characters/character_registry.h"
#include "tactics/characters/character_root_binding.h"
#include "tactics/decisions/decision_handler.h"
#include "tactics/pivot/moveable_pivot.h"
#include "tactics/pivot/pivot_geometry.h"
#include "tactics/selection/decision_slot_bindings.h"

namespace app::testing {

namespace T = Morn::Tactics;
using Morn::Entities::Humanoid::PhysicsEntity_AI_Zombie;
using Morn::Entities::Humanoid::PhysicsEntity_Protagonist;
using Vt::GameSDK::PlayerInput::PointerType;
using Vt::GameSDK::PlayerInput::PointerTypeManager;

// The last pointer type lives in a shared manager, so it is put back before the base class tears
// the level down, and only when useController changed it.
void TacticScreenTest::TearDown() {
  if (usedController_)
    if (auto* m = PointerTypeManager::instance()) m->setLastPointerType(PointerType::MOUSE);
  LevelSceneTest::TearDown();
}

// Move, press and release each get a step of their own, so the interface sees the pointer over the
// control before the button goes down. At 1280 x 720 an offset of (100, -50) clicks at (740, 310).
void TacticScreenTest::click(engine::Vec2 fromCentre) {
  auto& in = engine::ui::PointerInput::current();
  in.mouseMove(centre() + fromCentre);
  step();
  in.mouseButton(0, true);
  step();
  in.mouseButton(0, false);
  step(2);
}

const std::string& TacticScreenTest::ingame() const { return states->getState(app::kIngameLayer); }

bool TacticScreenTest::stepUntilIngame(const std::string& state, int maxFrames) {
  return app().stepUntil([this, &state] { return ingame() == state; }, maxFrames);
}

// Places count active children only: with A and C active and B inactive between them, the result
// is A, C and C has index 1. optionIndex and pickOption build on this numbering.
std::vector<std::string> TacticScreenTest::entries(const char* list) {
  std::vector<std::string> out;
  engine::SceneObject* o = engine::SceneObject::find(list);
  if (!o) return out;
  for (int i = 0; i < o->transform().childCount(); ++i)
    if (o->transform().child(i).sceneObject().activeSelf()) out.push_back(o->transform().child(i).sceneObject().name());
  return out;
}

PhysicsEntity_Protagonist* TacticScreenTest::survivorNamed(const std::string& name) {
  for (PhysicsEntity_Protagonist* p : engine::findObjectsOfType<PhysicsEntity_Protagonist>())
    if (p->sceneObject().name() == name) return p;
  return nullptr;
}

PhysicsEntity_AI_Zombie* TacticScreenTest::zombieNamed(const std::string& name) {
  for (PhysicsEntity_AI_Zombie* z : engine::findObjectsOfType<PhysicsEntity_AI_Zombie>())
    if (z->sceneObject().name() == name) return z;
  return nullptr;
}

const T::Character* TacticScreenTest::character(const std::string& id) {
  return T::CharacterRegistry::instance()->getCharacterById(id);
}

// Null means either that the binding's object is not there or that nothing is bound to it; data()
// is read only once isBound() holds.
const T::Character* TacticScreenTest::selectedCharacter() {
  auto* b = named<T::CharacterRootBinding>(app::kSelectedCharacterBinding);
  return b && b->isBound() ? b->data() : nullptr;
}

T::WaypointDecisionSlot* TacticScreenTest::selectedSlot() {
  auto* b = named<T::DecisionSlotRootBinding_Extended>(app::kSelectedSlotBinding);
  return b && b->isBound() ? b->data() : nullptr;
}

// Nothing is checked here: handler and waypoint must be set, the id must belong to a registered
// character, and index must lie within that character's slots at the waypoint.
T::WaypointDecisionSlot& TacticScreenTest::slotOf(const std::string& id, int index) const {
  return *handler->getCharacterWaypointSlots(*character(id), *waypoint)[static_cast<std::size_t>(index)];
}

void TacticScreenTest::pickSurvivor(int index) {
  click({app::kTacticSurvivorsX, app::kTacticSurvivorsTopY + static_cast<float>(index) * app::kTacticSurvivorStepY});
}

void TacticScreenTest::pickSlot(int index) { click({app::tacticSlotX(index), app::kTacticSlotsY}); }

// An option's x depends on how many options the row holds, so the active entries are counted anew
// for each pick.
void TacticScreenTest::pickOption(int index) {
  click({app::tacticOptionX(index, static_cast<int>(entries("Options").size())), app::kTacticOptionsY});
}

void TacticScreenTest::pickOption(const std::string& name) {
  const int index = optionIndex(name);
  // An unknown name records a failure and clicks nothing; the test itself runs on.
  if (index < 0) {
    ADD_FAILURE() << "no option " << name;
    return;
  }
  pickOption(index);
}

int TacticScreenTest::optionIndex(const std::string& name) {
  const auto names = entries("Options");
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

void TacticScreenTest::resume() { click({app::kTacticResumeX, app::kTacticResumeY}); }

void TacticScreenTest::dragHandle(float degrees, float distance) {
  auto* pivot = engine::findObjectOfType<T::MoveablePivot>();
  ASSERT_NE(pivot, nullptr);
  engine::RectTransform* handle = pivot->sceneObject().rectTransform();
  // The target is laid out in the space of the object two levels above the pivot, then transformed
  // like the handle's own origin so both ends of the drag can be compared.
  engine::RectTransform* frame = pivot->transform().parent()->parent()->sceneObject().rectTransform();
  const engine::Vec3 from = handle->transformPoint({0, 0, 0});
  const engine::Vec2 local = T::directionOfAngle(degrees) * (distance * pivot->scale);
  const engine::Vec3 to = frame->transformPoint({local.x, local.y, 0});
  auto& in = engine::ui::PointerInput::current();
  in.mouseMove({from.x, from.y});
  step();
  in.mouseButton(0, true);
  step();
  // Six moves with a step after each make a gradual drag: t runs from 1/6 to 1, so the last move
  // lands on the target before the release.
  for (int i = 1; i <= 6; ++i) {
    const float t = static_cast<float>(i) / 6.0f;
    in.mouseMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    step();
  }
  in.mouseButton(0, false);
  step(2);
}

void TacticScreenTest::useController() {
  const long long f = app().engine().timeState().frameCount + 1;
  app().input().append(engine::parseInputScript(std::to_string(f) + " pad connect 0\n", "pad"));
  step(2);
  auto* pointers = PointerTypeManager::instance();
  ASSERT_NE(pointers, nullptr);
  // Set before the pointer type changes, so TearDown restores the mouse from here on.
  usedController_ = true;
  pointers->setLastPointerType(PointerType::CONTROLLER);
  step(2);
}

void TacticScreenTest::stick(float x, float y, int frames) {
  // Both axes are set in the next frame and zeroed together later. At frame count 100 with frames
  // = 5, the push is written for 101 and the release for 106.
  const long long f = app().engine().timeState().frameCount + 1;
  const std::string s = std::to_string(f) + " pad axis 0 LeftX " + std::to_string(x) + "\n" + std::to_string(f) +
                        " pad axis 0 LeftY " + std::to_string(y) + "\n" + std::to_string(f + frames) +
                        " pad axis 0 LeftX 0\n" + std::to_string(f + frames) + " pad axis 0 LeftY 0\n";
  app().input().append(engine::parseInputScript(s, "stick"));
  step(frames + 2);
}

}  // namespace app::testing
