/*
 * Sets and removes flags and holds the machine until flags are present. Start-up looks up the
 * InstructionFlags service, and the handlers reach it through flags(), which throws if it is
 * missing. Unlike an event wait, a flag wait reads lasting state, so a flag set beforehand
 * satisfies it without a yield.
 */
#include "levels/instruction_machine/handlers/flag_instruction_handlers.h"

#include "engine/base/exceptions.h"

namespace Vt::GameSDK::InstructionMachine {

engine::Routine AFlagCoroutineInstructionHandler::awakeEx() {
  co_yield WaitAll{CoroutineInstructionHandler::awakeEx(), getService(instructionFlags, {}, false, true, false)};
}

InstructionFlags& AFlagCoroutineInstructionHandler::flags() const {
  if (!instructionFlags) throw engine::NullReferenceError("No InstructionFlags for " + hierarchyPath());
  return *instructionFlags;
}

engine::Routine AddFlagCoroutineInstructionHandler::execute(Machine* machine, Instruction instruction) {
  flags().add(instruction.parameters);
  advance(*machine);
  co_return;
}

engine::Routine RemoveFlagCoroutineInstructionHandler::execute(Machine* machine, Instruction instruction) {
  flags().remove(instruction.parameters);
  advance(*machine);
  co_return;
}

engine::Routine WaitFlagCoroutineInstructionHandler::execute(Machine* machine, Instruction instruction) {
  const std::vector<std::string> names = splitParameters(instruction.parameters, ' ', true);
  while (true) {
    InstructionFlags& set = flags();  // again each frame: the service may be gone meanwhile
    bool all = true;
    // The names must be present together in one check; a flag removed before the last one is added
    // does not count. If the split gives no names, the wait ends at once.
    for (const std::string& n : names) all = all && set.contains(n);
    if (all) break;
    co_yield nullptr;
  }
  advance(*machine);
}

engine::Routine WaitSwitchFlagCoroutineInstructionHandler::execute(Machine* machine, Instruction instruction) {
  routings.clear();
  parseRoutings(instruction.parameters, routings);
  while (true) {
    InstructionFlags& set = flags();  // again each frame: the service may be gone meanwhile
    // The first listed flag that is set wins. Without a label, a match at index 1 advances by 2.
    for (size_t i = 0; i < routings.size(); ++i) {
      if (!set.contains(routings[i].name)) continue;
      if (!routings[i].label.empty())
        jump(*machine, routings[i].label);
      else
        advance(*machine, static_cast<std::uint32_t>(i + 1));
      co_return;
    }
    co_yield nullptr;
  }
}

}  // namespace Vt::GameSDK::InstructionMachine
