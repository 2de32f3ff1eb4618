/*
 * Turns an instruction's text into a value and writes it to a binding. Start-up waits for the base
 * start-up and the service lookups together, then execute checks what was found and throws if a
 * needed service is absent, before anything is written or the machine advances.
 */
#include "levels/instruction_machine/handlers/lookup_binding_instruction_handlers.h"

#include "engine/base/exceptions.h"

namespace Vt::GameSDK::InstructionMachine {

engine::Routine StringToIntBindingCoroutineInstructionHandler::awakeEx() {
  co_yield WaitAll{CoroutineInstructionHandler::awakeEx(), getService(binding, bindingName, false, true, false)};
  // Cleared first so that a repeated start-up does not report its own earlier entries as
  // duplicates.
  mappingLookup_.clear();
  mappingError_.clear();
  for (const StringIntPair& p : mapping) {
    // emplace keeps the first value: ("a", 1) then ("a", 2) leaves 1 and records the error. It is
    // stored, not thrown, so start-up completes and execute reports it.
    if (!mappingLookup_.emplace(p.text, p.val).second) {
      mappingError_ = "The text '" + p.text + "' is mapped twice in " + hierarchyPath();
      break;
    }
  }
}

engine::Routine StringToIntBindingCoroutineInstructionHandler::execute(Machine* machine, Instruction instruction) {
  if (!mappingError_.empty()) throw engine::ArgumentError(mappingError_);
  if (!binding) throw engine::NullReferenceError("No int binding for " + hierarchyPath());
  auto it = mappingLookup_.find(instruction.parameters);
  // An unmapped text overwrites the binding with 0, just like a text mapped to 0.
  binding->setImmediate(it == mappingLookup_.end() ? 0 : it->second);
  advance(*machine);
  co_return;
}

engine::Routine CharacterBindingCoroutineInstructionHandler::awakeEx() {
  co_yield WaitAll{CoroutineInstructionHandler::awakeEx(), getService(charactersLookup, {}, false, true, false),
                   getService(characterBinding, characterBindingName, false, true, false)};
}

engine::Routine CharacterBindingCoroutineInstructionHandler::execute(Machine* machine, Instruction instruction) {
  if (!charactersLookup) throw engine::NullReferenceError("No AllCharactersLookup for " + hierarchyPath());
  if (!characterBinding) throw engine::NullReferenceError("No character binding for " + hierarchyPath());
  characterBinding->setImmediate(charactersLookup->getCharacter(instruction.parameters));
  advance(*machine);
  co_return;
}

}  // namespace Vt::GameSDK::InstructionMachine
