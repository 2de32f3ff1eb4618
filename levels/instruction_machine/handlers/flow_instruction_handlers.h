// Instructions that steer the run itself: wait a time, jump to a label, end the block.
#pragma once
#include "levels/instruction_machine/coroutine_instruction_handler.h"

namespace Vt::GameSDK::InstructionMachine {

// Seconds of game time ("0.5"); 0 runs the deferred updates now and moves on at once.
class WaitCoroutineInstructionHandler : public CoroutineInstructionHandler {
  ENGINE_TYPE(WaitCoroutineInstructionHandler, "Vt.GameSDK.InstructionMachine.WaitCoroutineInstructionHandler",
              CoroutineInstructionHandler)

 public:
  engine::Routine execute(Machine* machine, Instruction instruction) override;
};

class GotoCoroutineInstructionHandler : public CoroutineInstructionHandler {
  ENGINE_TYPE(GotoCoroutineInstructionHandler, "Vt.GameSDK.InstructionMachine.GotoCoroutineInstructionHandler",
              CoroutineInstructionHandler)

 public:
  engine::Routine execute(Machine* machine, Instruction instruction) override;
};

class EndCoroutineInstructionHandler : public CoroutineInstructionHandler {
  ENGINE_TYPE(EndCoroutineInstructionHandler, "Vt.GameSDK.InstructionMachine.EndCoroutineInstructionHandler",
              CoroutineInstructionHandler)

 public:
  engine::Routine execute(Machine* machine, Instruction instruction) override;
};

}  // namespace Vt::GameSDK::InstructionMachine
