/*
 * Moves the machine on after a handler's work, by a count or to a label, and lets the shared run
 * generation decide whether the next instruction is executed from here.
 */
#include "levels/instruction_machine/coroutine_instruction_handler.h"

namespace Vt::GameSDK::InstructionMachine {

void CoroutineInstructionHandler::reflect(engine::TypeBuilder<CoroutineInstructionHandler>& t) {
  t.field("instructionName", &CoroutineInstructionHandler::instructionName);
}

void CoroutineInstructionHandler::advance(Machine& machine, std::uint32_t n) {
  const std::uint64_t run = machine.runGeneration();
  machine.increment(n);
  if (machine.runGeneration() == run) machine.execute();
}

void CoroutineInstructionHandler::jump(Machine& machine, const std::string& label) {
  // Must be read before gotoLabel: read afterwards, it could not reveal a run started inside that
  // call.
  const std::uint64_t run = machine.runGeneration();
  machine.gotoLabel(label);
  if (machine.runGeneration() == run) machine.execute();
}

}  // namespace Vt::GameSDK::InstructionMachine
