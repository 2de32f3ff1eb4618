// Instructions of the tactic-mode tutorial: select a survivor's decision slot for the player,
// and wait until the player has selected a waypoint, a slot or a given decision. They work
// through the tactic screen's selection bindings, looked up by name at every execution; a
// waypoint is named by its scene object, a survivor by its character id.
#pragma once
#include <string>

#include "engine/core/ref.h"
#include "framework/bindings/root_binding.h"
#include "levels/instruction_machine/coroutine_instruction_handler.h"
#include "tactics/characters/character.h"
#include "tactics/decisions/waypoint_decision_slot.h"
#include "tactics/selection/waypoint_root_binding.h"

namespace Vt::GameSDK::InstructionMachine {

using SelectedCharacterBinding = Essentials::RootBinding<const Morn::Tactics::Character*>;
using SelectedWaypointBinding = Essentials::RootBinding<Morn::Tactics::WaypointRef>;
using SelectedDecisionSlotBinding = Essentials::RootBinding<Morn::Tactics::WaypointDecisionSlot*>;

// "waypoint;character;slot;decision": waits until that slot holds the decision. The decision
// is an action type name ("Move", "Operate"), or a word, "_" and a direction ("Move_Right"),
// which matches a directional action by its direction alone.
class WaitDecisionSelectedCoroutineInstructionHandler : public CoroutineInstructionHandler {
  ENGINE_TYPE(WaitDecisionSelectedCoroutineInstructionHandler, "WaitDecisionSelectedCoroutineInstructionHandler",
              CoroutineInstructionHandler)

 public:
  static void reflect(engine::TypeBuilder<WaitDecisionSelectedCoroutineInstructionHandler>& t);

  WaitDecisionSelectedCoroutineInstructionHandler() = default;
  WaitDecisionSelectedCoroutineInstructionHandler(const WaitDecisionSelectedCoroutineInstructionHandler& o)
      : CoroutineInstructionHandler(o),
        selectedCharacterBindingName(o.selectedCharacterBindingName),
        selectedWaypointBindingName(o.selectedWaypointBindingName) {}

  std::string selectedCharacterBindingName;
  std::string selectedWaypointBindingName;

  // Another part count is logged and the instruction skipped.
  engine::Routine execute(Machine* machine, Instruction instruction) override;
};

// "waypoint;character;slot": waits until the player has selected that very slot.
class WaitDecisionSlotSelectedCoroutineInstructionHandler : public CoroutineInstructionHandler {
  ENGINE_TYPE(WaitDecisionSlotSelectedCoroutineInstructionHandler,
              "WaitDecisionSlotSelectedCoroutineInstructionHandler", CoroutineInstructionHandler)

 public:
  static void reflect(engine::TypeBuilder<WaitDecisionSlotSelectedCoroutineInstructionHandler>& t);

  WaitDecisionSlotSelectedCoroutineInstructionHandler() = default;
  WaitDecisionSlotSelectedCoroutineInstructionHandler(const WaitDecisionSlotSelectedCoroutineInstructionHandler& o)
      : CoroutineInstructionHandler(o),
        selectedCharacterBindingName(o.selectedCharacterBindingName),
        selectedWaypointBindingName(o.selectedWaypointBindingName),
        selectedDecisionSlotBindingName(o.selectedDecisionSlotBindingName) {}

  std::string selectedCharacterBindingName;
  std::string selectedWaypointBindingName;
  std::string selectedDecisionSlotBindingName;

  // Another part count is logged and the instruction skipped.
  engine::Routine execute(Machine* machine, Instruction instruction) override;
};

// The whole argument is a waypoint's object name: waits until that waypoint is selected.
class WaitWaypointSelectedCoroutineInstructionHandler : public CoroutineInstructionHandler {
  ENGINE_TYPE(WaitWaypointSelectedCoroutineInstructionHandler, "WaitWaypointSelectedCoroutineInstructionHandler",
              CoroutineInstructionHandler)

 public:
  static void reflect(engine::TypeBuilder<WaitWaypointSelectedCoroutineInstructionHandler>& t);

  WaitWaypointSelectedCoroutineInstructionHandler() = default;
  WaitWaypointSelectedCoroutineInstructionHandler(const WaitWaypointSelectedCoroutineInstructionHandler& o)
      : CoroutineInstructionHandler(o), selectedWaypointBindingName(o.selectedWaypointBindingName) {}

  std::string selectedWaypointBindingName;

  engine::Routine execute(Machine* machine, Instruction instruction) override;
};

// "[waypoint[;character[;slot]]]": selects the waypoint and the survivor when given (blank keeps
// the selection), then the slot (0 unless a number is given) of that survivor at that waypoint.
class SelectDecisionSlotCoroutineInstructionHandler : public CoroutineInstructionHandler {
  ENGINE_TYPE(SelectDecisionSlotCoroutineInstructionHandler, "SelectDecisionSlotCoroutineInstructionHandler",
              CoroutineInstructionHandler)

 public:
  static void reflect(engine::TypeBuilder<SelectDecisionSlotCoroutineInstructionHandler>& t);

  SelectDecisionSlotCoroutineInstructionHandler() = default;
  SelectDecisionSlotCoroutineInstructionHandler(const SelectDecisionSlotCoroutineInstructionHandler& o)
      : CoroutineInstructionHandler(o),
        selectedCharacterBindingName(o.selectedCharacterBindingName),
        selectedWaypointBindingName(o.selectedWaypointBindingName),
        selectedDecisionSlotBindingName(o.selectedDecisionSlotBindingName) {}

  std::string selectedCharacterBindingName;
  std::string selectedWaypointBindingName;
  std::string selectedDecisionSlotBindingName;

  // A waypoint name without an active object, or no survivor or waypoint selected in the end,
  // fails the instruction.
  engine::Routine execute(Machine* machine, Instruction instruction) override;
};

}  // namespace Vt::GameSDK::InstructionMachine
