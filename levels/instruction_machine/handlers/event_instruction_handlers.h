// Instructions that wait for named events: one event, or a switch over several. Both record
// every event fired while they exist; each execution starts with a cleared record, so an
// event counts only when fired after the instruction was reached.
#pragma once
#include <string>
#include <vector>

#include "levels/instruction_machine/coroutine_instruction_handler.h"
#include "levels/instruction_machine/handlers/instruction_parameters.h"
#include "levels/instruction_machine/instruction_events.h"

namespace Vt::GameSDK::InstructionMachine {

class AEventCoroutineInstructionHandler : public CoroutineInstructionHandler {
  ENGINE_TYPE(AEventCoroutineInstructionHandler, "Vt.GameSDK.InstructionMachine.AEventCoroutineInstructionHandler",
              CoroutineInstructionHandler)

 public:
  AEventCoroutineInstructionHandler() = default;
  AEventCoroutineInstructionHandler(const AEventCoroutineInstructionHandler& o) : CoroutineInstructionHandler(o) {}

  [[nodiscard]] const std::vector<std::string>& firedEvents() const { return firedEvents_; }

 protected:
  engine::Routine awakeEx() override;
  void onDestroyEx() override;
  [[nodiscard]] bool wasFired(const std::string& name) const;
  // Throws when start-up found none: waiting without events could never end.
  void requireEvents() const;

  engine::Ref<InstructionEvents> instructionEvents;
  std::vector<std::string> firedEvents_;

 private:
  void onEventFired(const std::string& name) { firedEvents_.push_back(name); }
};

class WaitEventCoroutineInstructionHandler : public AEventCoroutineInstructionHandler {
  ENGINE_TYPE(WaitEventCoroutineInstructionHandler,
              "Vt.GameSDK.InstructionMachine.WaitEventCoroutineInstructionHandler", AEventCoroutineInstructionHandler)

 public:
  engine::Routine execute(Machine* machine, Instruction instruction) override;
};

class WaitSwitchEventCoroutineInstructionHandler : public AEventCoroutineInstructionHandler {
  ENGINE_TYPE(WaitSwitchEventCoroutineInstructionHandler,
              "Vt.GameSDK.InstructionMachine.WaitSwitchEventCoroutineInstructionHandler",
              AEventCoroutineInstructionHandler)

 public:
  WaitSwitchEventCoroutineInstructionHandler() = default;
  WaitSwitchEventCoroutineInstructionHandler(const WaitSwitchEventCoroutineInstructionHandler& o)
      : AEventCoroutineInstructionHandler(o) {}
  engine::Routine execute(Machine* machine, Instruction instruction) override;

 private:
  std::vector<Routing> routings;
};

}  // namespace Vt::GameSDK::InstructionMachine
