/*
 * Each instruction settles where the machine goes as its last act: the wait advances it, the goto
 * jumps to the label given as its whole parameter text, and the end stops it.
 */
#include "levels/instruction_machine/handlers/flow_instruction_handlers.h"

#include "engine/async/yielded.h"
#include "framework/queue/dependency_synchronizer.h"
#include "utils/culture_neutral_parse.h"

namespace Vt::GameSDK::InstructionMachine {

engine::Routine WaitCoroutineInstructionHandler::execute(Machine* machine, Instruction instruction) {
  const float seconds = Essentials::CultureNeutralParse::parseFloat(instruction.parameters);
  if (seconds == 0.0f)
    Essentials::Dependency::DependencySynchronizer::runQueue();
  else
    co_yield engine::waitSeconds(seconds);
  // Shared by both branches; after a yield it runs only when the wait is over, so until then the
  // machine is not moved on.
  advance(*machine);
}

engine::Routine GotoCoroutineInstructionHandler::execute(Machine* machine, Instruction instruction) {
  jump(*machine, instruction.parameters);
  co_return;
}

engine::Routine EndCoroutineInstructionHandler::execute(Machine* machine, Instruction) {
  machine->end();
  co_return;
}

}  // namespace Vt::GameSDK::InstructionMachine
