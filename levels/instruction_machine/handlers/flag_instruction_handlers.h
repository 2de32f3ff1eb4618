// Instructions on the shared flags: set, remove, wait until all are set, and switch on the
// first flag that is set.
#pragma once
#include <vector>

#include "levels/instruction_machine/coroutine_instruction_handler.h"
#include "levels/instruction_machine/handlers/instruction_parameters.h"
#include "levels/instruction_machine/instruction_flags.h"

namespace Vt::GameSDK::InstructionMachine {

// The common start-up: obtains the flags.
class AFlagCoroutineInstructionHandler : public CoroutineInstructionHandler {
  ENGINE_TYPE(AFlagCoroutineInstructionHandler, "Vt.GameSDK.InstructionMachine.AFlagCoroutineInstructionHandler",
              CoroutineInstructionHandler)

 public:
  AFlagCoroutineInstructionHandler() = default;
  AFlagCoroutineInstructionHandler(const AFlagCoroutineInstructionHandler& o) : CoroutineInstructionHandler(o) {}

 protected:
  engine::Routine awakeEx() override;
  // Throws when start-up found none (the routine fails and is logged).
  InstructionFlags& flags() const;
  engine::Ref<InstructionFlags> instructionFlags;
};

class AddFlagCoroutineInstructionHandler : public AFlagCoroutineInstructionHandler {
  ENGINE_TYPE(AddFlagCoroutineInstructionHandler, "Vt.GameSDK.InstructionMachine.AddFlagCoroutineInstructionHandler",
              AFlagCoroutineInstructionHandler)

 public:
  engine::Routine execute(Machine* machine, Instruction instruction) override;
};

class RemoveFlagCoroutineInstructionHandler : public AFlagCoroutineInstructionHandler {
  ENGINE_TYPE(RemoveFlagCoroutineInstructionHandler,
              "Vt.GameSDK.InstructionMachine.RemoveFlagCoroutineInstructionHandler", AFlagCoroutineInstructionHandler)

 public:
  engine::Routine execute(Machine* machine, Instruction instruction) override;
};

// Moves on once every flag listed (space-separated) is set.
class WaitFlagCoroutineInstructionHandler : public AFlagCoroutineInstructionHandler {
  ENGINE_TYPE(WaitFlagCoroutineInstructionHandler, "Vt.GameSDK.InstructionMachine.WaitFlagCoroutineInstructionHandler",
              AFlagCoroutineInstructionHandler)

 public:
  engine::Routine execute(Machine* machine, Instruction instruction) override;
};

// "a b:S c": the first set flag wins; with a label it jumps there, without one it continues
// as many instructions further as the routing's position (1 = the next instruction).
class WaitSwitchFlagCoroutineInstructionHandler : public AFlagCoroutineInstructionHandler {
  ENGINE_TYPE(WaitSwitchFlagCoroutineInstructionHandler,
              "Vt.GameSDK.InstructionMachine.WaitSwitchFlagCoroutineInstructionHandler", AFlagCoroutineInstructionHandler)

 public:
  WaitSwitchFlagCoroutineInstructionHandler() = default;
  WaitSwitchFlagCoroutineInstructionHandler(const WaitSwitchFlagCoroutineInstructionHandler& o)
      : AFlagCoroutineInstructionHandler(o) {}
  engine::Routine execute(Machine* machine, Instruction instruction) override;

 private:
  std::vector<Routing> routings;
};

}  // namespace Vt::GameSDK::InstructionMachine
