/*
 * Waits for the player's selection of a waypoint, decision slot or finished decision, or makes
 * such a selection itself. Each execution looks up the selection bindings by their configured
 * names. The waiting instructions then compare the bound objects with the names and ids in the
 * parameters, yielding between attempts, while the selecting one writes the bindings. Decision
 * slots are reached through slotAt, which needs a character, a waypoint and a DecisionHandler in
 * the scene.
 */
#include "levels/instruction_machine/handlers/tactic_instruction_handlers.h"

#include <vector>

#include "engine/base/enum.h"
#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "levels/instruction_machine/handlers/instruction_parameters.h"
#include "tactics/actions/waypoint_action_direction.h"
#include "tactics/characters/character_registry.h"
#include "tactics/decisions/decision_handler.h"
#include "tactics/widgets/tactic_mode_widgets.h"
#include "utils/culture_neutral_parse.h"

namespace Vt::GameSDK::InstructionMachine {

namespace {

using Morn::Tactics::AWaypointAction;
using Morn::Tactics::Character;
using Morn::Tactics::DecisionHandler;
using Morn::Tactics::Waypoint;
using Morn::Tactics::WaypointActionDirection;
using Morn::Tactics::WaypointDecisionSlot;

bool blank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

// Strict form for the waiting instructions: text that is no integer throws before their first
// poll. SelectDecisionSlot parses its index itself and keeps 0 instead.
int slotIndexOf(const std::string& text) {
  std::optional<std::int32_t> index = Essentials::tryParseInt32(text);
  if (!index) throw engine::FormatError("Input string '" + text + "' was not in a correct format.");
  return *index;
}

DecisionHandler& decisionHandler() {
  DecisionHandler* handler = DecisionHandler::existingInstance();
  if (!handler) throw engine::NullReferenceError("No DecisionHandler in the scene");
  return *handler;
}

// The range check must precede the cast, which would turn -1 into a huge index. The slots are
// fetched again on each call, so pollers do not hold on to a row across yields.
WaypointDecisionSlot& slotAt(const Character& character, Waypoint& waypoint, int index) {
  if (index < 0 || index >= WaypointDecisionSlot::kSlotsPerRow)
    throw engine::ArgumentOutOfRangeError("Slot index " + std::to_string(index) + " is outside 0 to " +
                                              std::to_string(WaypointDecisionSlot::kSlotsPerRow - 1),
                                          "index");
  return *decisionHandler().getCharacterWaypointSlots(character, waypoint)[static_cast<std::size_t>(index)];
}

// A missing binding, an unbound one and an empty selection all give null, so the polling loops
// treat them alike as "nothing selected yet" and go on waiting.
Waypoint* boundWaypoint(const engine::Ref<SelectedWaypointBinding>& binding) {
  SelectedWaypointBinding* b = binding.get();
  return b && b->isBound() ? b->data().get() : nullptr;
}

const Character* boundCharacter(const engine::Ref<SelectedCharacterBinding>& binding) {
  SelectedCharacterBinding* b = binding.get();
  return b && b->isBound() ? b->data() : nullptr;
}

Waypoint* waypointNamed(const engine::Ref<SelectedWaypointBinding>& binding, const std::string& name) {
  Waypoint* w = boundWaypoint(binding);
  // The owner is checked before the name is read, because the name belongs to the waypoint's scene
  // object.
  return w && w->hasOwner() && w->sceneObject().name() == name ? w : nullptr;
}

const Character* characterWithId(const engine::Ref<SelectedCharacterBinding>& binding, const std::string& id) {
  const Character* c = boundCharacter(binding);
  return c && c->id() == id ? c : nullptr;
}

// One piece: the action type's name. More: a directional action whose direction is the second.
bool matchesDecision(const AWaypointAction* action, const std::vector<std::string>& decision) {
  // No action chosen yet is simply no match, so the caller keeps polling.
  if (!action || decision.empty()) return false;
  if (decision.size() == 1) return Morn::Tactics::waypointActionTypeName(action->actionType()) == decision[0];
  // For "A_D" the direction name must equal D; an action of another class fails the cast and does
  // not match. Pieces after the second are ignored.
  const auto* directional = dynamic_cast<const WaypointActionDirection*>(action);
  return directional && engine::enumName(directional->getDirection()) == decision[1];
}

template <class T>
engine::Ref<T> lookUp(CoroutineInstructionHandler& h, const std::string& name) {
  return engine::Ref<T>(h.getService<T>(name));
}

// Logs only. The callers then advance, so a miscounted parameter list skips the instruction
// instead of blocking the run.
void wrongParameterCount(const CoroutineInstructionHandler& h, const char* type) {
  std::string text = "[";
  text.append(type).append("] Wrong parameter count!");
  engine::Log::error(text, &h);
}

}  // namespace

void WaitDecisionSelectedCoroutineInstructionHandler::reflect(
    engine::TypeBuilder<WaitDecisionSelectedCoroutineInstructionHandler>& t) {
  t.field("selectedCharacterBindingName", &WaitDecisionSelectedCoroutineInstructionHandler::selectedCharacterBindingName);
  t.field("selectedWaypointBindingName", &WaitDecisionSelectedCoroutineInstructionHandler::selectedWaypointBindingName);
}

void WaitDecisionSlotSelectedCoroutineInstructionHandler::reflect(
    engine::TypeBuilder<WaitDecisionSlotSelectedCoroutineInstructionHandler>& t) {
  t.field("selectedCharacterBindingName",
          &WaitDecisionSlotSelectedCoroutineInstructionHandler::selectedCharacterBindingName);
  t.field("selectedWaypointBindingName", &WaitDecisionSlotSelectedCoroutineInstructionHandler::selectedWaypointBindingName);
  t.field("selectedDecisionSlotBindingName",
          &WaitDecisionSlotSelectedCoroutineInstructionHandler::selectedDecisionSlotBindingName);
}

void WaitWaypointSelectedCoroutineInstructionHandler::reflect(
    engine::TypeBuilder<WaitWaypointSelectedCoroutineInstructionHandler>& t) {
  t.field("selectedWaypointBindingName", &WaitWaypointSelectedCoroutineInstructionHandler::selectedWaypointBindingName);
}

void SelectDecisionSlotCoroutineInstructionHandler::reflect(
    engine::TypeBuilder<SelectDecisionSlotCoroutineInstructionHandler>& t) {
  t.field("selectedCharacterBindingName", &SelectDecisionSlotCoroutineInstructionHandler::selectedCharacterBindingName);
  t.field("selectedWaypointBindingName", &SelectDecisionSlotCoroutineInstructionHandler::selectedWaypointBindingName);
  t.field("selectedDecisionSlotBindingName",
          &SelectDecisionSlotCoroutineInstructionHandler::selectedDecisionSlotBindingName);
}

engine::Routine WaitDecisionSelectedCoroutineInstructionHandler::execute(Machine* machine, Instruction instruction) {
  auto characters = lookUp<SelectedCharacterBinding>(*this, selectedCharacterBindingName);
  auto waypoints = lookUp<SelectedWaypointBinding>(*this, selectedWaypointBindingName);
  // Expected form is "waypoint;character;slot;decision", such as "W1;C1;0;A_D". Empty pieces are
  // kept, so a blank entry still holds its position and counts towards the four.
  const std::vector<std::string> parts = splitParameters(instruction.parameters, ';', false);
  if (parts.size() != 4) {
    wrongParameterCount(*this, "WaitDecisionSelectedCoroutineInstructionHandler");
    advance(*machine);
    co_return;
  }
  // Only the number format is checked here. The range is checked in slotAt, so an index that is
  // too large throws once the named waypoint and character are both selected, not before.
  const int index = slotIndexOf(parts[2]);
  const std::vector<std::string> decision = splitParameters(parts[3], '_', false);
  while (true) {
    // Both selections are read anew on every pass, since they can change or go away while the
    // routine is suspended.
    Waypoint* waypoint = waypointNamed(waypoints, parts[0]);
    const Character* character = characterWithId(characters, parts[1]);
    if (waypoint && character) {
      const WaypointDecisionSlot& slot = slotAt(*character, *waypoint, index);
      // A matching action is not enough: the slot must also report its decision as saved, so an
      // unsaved choice keeps the wait going.
      if (slot.decisionSaved() && matchesDecision(slot.selectedAction(), decision)) break;
    }
    co_yield nullptr;
  }
  advance(*machine);
}

engine::Routine WaitDecisionSlotSelectedCoroutineInstructionHandler::execute(Machine* machine, Instruction instruction) {
  auto characters = lookUp<SelectedCharacterBinding>(*this, selectedCharacterBindingName);
  auto waypoints = lookUp<SelectedWaypointBinding>(*this, selectedWaypointBindingName);
  auto slots = lookUp<SelectedDecisionSlotBinding>(*this, selectedDecisionSlotBindingName);
  // Three pieces here, "waypoint;character;slot", with no decision: what the slot contains does
  // not matter.
  const std::vector<std::string> parts = splitParameters(instruction.parameters, ';', false);
  if (parts.size() != 3) {
    wrongParameterCount(*this, "WaitDecisionSlotSelectedCoroutineInstructionHandler");
    advance(*machine);
    co_return;
  }
  const int index = slotIndexOf(parts[2]);
  while (true) {
    Waypoint* waypoint = waypointNamed(waypoints, parts[0]);
    const Character* character = characterWithId(characters, parts[1]);
    SelectedDecisionSlotBinding* slot = slots.get();
    // Slots are compared by address, so the bound slot has to be the very object the
    // DecisionHandler returns for this character, waypoint and index. The null tests come first
    // because slotAt takes references.
    if (waypoint && character && slot && slot->isBound() &&
        slot->data() == &slotAt(*character, *waypoint, index))
      break;
    co_yield nullptr;
  }
  advance(*machine);
}

engine::Routine WaitWaypointSelectedCoroutineInstructionHandler::execute(Machine* machine, Instruction instruction) {
  // The whole parameter text is the waypoint's object name; it is not split. If that waypoint is
  // already selected, the loop ends without yielding.
  auto waypoints = lookUp<SelectedWaypointBinding>(*this, selectedWaypointBindingName);
  while (!waypointNamed(waypoints, instruction.parameters)) co_yield nullptr;
  advance(*machine);
}

engine::Routine SelectDecisionSlotCoroutineInstructionHandler::execute(Machine* machine, Instruction instruction) {
  auto characters = lookUp<SelectedCharacterBinding>(*this, selectedCharacterBindingName);
  auto waypoints = lookUp<SelectedWaypointBinding>(*this, selectedWaypointBindingName);
  auto slots = lookUp<SelectedDecisionSlotBinding>(*this, selectedDecisionSlotBindingName);
  // Unlike the waiting instructions, this one writes to the bindings, so a missing one is an error
  // here instead of a reason to wait.
  if (!characters || !waypoints || !slots)
    throw engine::NullReferenceError("A selection binding is missing for " + hierarchyPath());
  // Parameters fill in from the left: blank keeps the current selection and takes slot 0, "W1"
  // changes the waypoint, "W1;C1;2" also sets the character and takes slot 2.
  int index = 0;
  if (!blank(instruction.parameters)) {
    const std::vector<std::string> parts = splitParameters(instruction.parameters, ';', false);
    // parts[0] exists even for odd text, because splitting with empties kept returns at least one
    // piece.
    engine::SceneObject* object = engine::SceneObject::find(parts[0]);
    if (!object || !object->activeInHierarchy())
      throw engine::NullReferenceError("No active object named '" + parts[0] + "' in the scene");
    // An active object without a Waypoint component leaves the selected waypoint as it was.
    if (Waypoint* w = object->getComponent<Waypoint>()) waypoints->setImmediate(Morn::Tactics::WaypointRef(w));
    if (parts.size() > 1) {
      // Existence is asked first so that instance() is called only when there is a registry.
      // Without one, or with an unknown id, the selected character stays.
      const auto* registry = Morn::Tactics::CharacterRegistry::doesSingletonInstanceExist()
                                 ? Morn::Tactics::CharacterRegistry::instance()
                                 : nullptr;
      if (const Character* c = registry ? registry->getCharacterById(parts[1]) : nullptr) characters->setImmediate(c);
    }
    if (parts.size() > 2)
      if (std::optional<std::int32_t> i = Essentials::tryParseInt32(parts[2])) index = *i;
  }
  // What was just set, also while an earlier change of the binding is still being delivered.
  Waypoint* waypoint = waypoints->storedData().get();
  // Read back from the bindings because either value may come from an earlier selection instead of
  // the parameters.
  const Character* character = characters->storedData();
  if (!waypoint || !character)
    throw engine::NullReferenceError("No survivor or no waypoint is selected for " + hierarchyPath());
  // The slot comes last as it depends on both other selections. An index out of range throws here,
  // after the waypoint and character have already been changed.
  slots->setImmediate(&slotAt(*character, *waypoint, index));
  advance(*machine);
  co_return;
}

}  // namespace Vt::GameSDK::InstructionMachine
