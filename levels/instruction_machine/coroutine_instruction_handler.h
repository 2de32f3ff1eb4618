// Base of every instruction handler: a component answering to one instruction name whose work
// on an instruction is a resumable routine that ends by moving the machine on itself.
#pragma once
#include <cstdint>
#include <string>

#include "framework/lifecycle/initialization_behaviour.h"
#include "levels/instruction_machine/instruction.h"
#include "levels/instruction_machine/machine.h"

namespace Vt::GameSDK::InstructionMachine {

class CoroutineInstructionHandler : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(CoroutineInstructionHandler, "Vt.GameSDK.InstructionMachine.CoroutineInstructionHandler",
              Essentials::InitializationBehaviour<>)

 public:
  static void reflect(engine::TypeBuilder<CoroutineInstructionHandler>& t);

  CoroutineInstructionHandler() = default;
  CoroutineInstructionHandler(const CoroutineInstructionHandler& o)
      : Essentials::InitializationBehaviour<>(o), instructionName(o.instructionName) {}

  std::string instructionName;
  [[nodiscard]] const std::string& getInstructionName() const { return instructionName; }

  // A fresh routine for one execution; its first step runs as soon as it is started.
  virtual engine::Routine execute(Machine* machine, Instruction instruction) = 0;

 protected:
  // The moves that end a handler's work. Each executes the next instruction only while the
  // run that reached this instruction is still the one on the machine: an end report may
  // have started the next list inside Increment, whose first instruction must run once.
  static void advance(Machine& machine, std::uint32_t n = 1);
  static void jump(Machine& machine, const std::string& label);
};

}  // namespace Vt::GameSDK::InstructionMachine
