// Binds one machine to a set of handlers: every instruction the machine executes starts the
// first handler carrying its name as a routine, or is skipped when the filter refuses it.
#pragma once
#include <functional>
#include <vector>

#include "framework/lifecycle/initialization_behaviour.h"
#include "framework/routines/coroutine_ex.h"
#include "levels/instruction_machine/coroutine_instruction_handler.h"
#include "levels/instruction_machine/machine.h"

namespace Vt::GameSDK::InstructionMachine {

class CoroutineInstructionDispatcher : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(CoroutineInstructionDispatcher, "Vt.GameSDK.InstructionMachine.CoroutineInstructionDispatcher",
              Essentials::InitializationBehaviour<>)

 public:
  using InstructionFilter = std::function<bool(const Instruction&)>;
  static constexpr int kMaxNestedSteps = 64;

  static void reflect(engine::TypeBuilder<CoroutineInstructionDispatcher>& t);

  CoroutineInstructionDispatcher() = default;
  CoroutineInstructionDispatcher(const CoroutineInstructionDispatcher& o)
      : Essentials::InitializationBehaviour<>(o), log(o.log) {}
  ~CoroutineInstructionDispatcher() override;

  // Logs every executed instruction.
  bool log = false;

  // Binds the machine (never twice) and starts the list; the first instructions run inside.
  void execute(Machine* machine, std::vector<Instruction>& instructions, Essentials::InitializationBehaviour<>* coroutineContext,
               std::vector<CoroutineInstructionHandler*>& handlers, InstructionFilter isExecutable);

  [[nodiscard]] Machine* boundMachine() const { return machine_.get(); }
  [[nodiscard]] CoroutineInstructionHandler* getInstructionHandler(const Instruction& instruction) const;
  [[nodiscard]] const Essentials::CoroutineEx::Ptr& executeInstructionHandler() const { return executeInstructionHandler_; }

 private:
  void onExecuted(const Instruction& instruction);
  void cleanUp();
  void unbind();

  // A machine destroyed first is simply forgotten.
  engine::Ref<Machine> machine_;
  std::vector<CoroutineInstructionHandler*>* handlers_ = nullptr;
  Essentials::InitializationBehaviour<>* coroutineContext_ = nullptr;
  InstructionFilter isExecutable_;
  Essentials::CoroutineEx::Ptr executeInstructionHandler_;
  // Instructions started inside one another without a wait; past the bound the next one
  // waits a frame, so a loop without a waiting step cannot exhaust the stack.
  int nestedSteps_ = 0;
  bool loopReported_ = false;
};

}  // namespace Vt::GameSDK::InstructionMachine
