/*
 * Tracks the position in a list owned by the caller and reports through events, carrying out no
 * instruction itself. Moving the index does not raise Executed; that takes another call to
 * execute().
 */
#include "levels/instruction_machine/machine.h"

#include "engine/base/exceptions.h"

namespace Vt::GameSDK::InstructionMachine {

void Machine::execute(std::vector<Instruction>& instructions) {
  instructions_ = &instructions;
  index_ = 0;
  ++runGeneration_;
  Began();
  isRunning_ = true;
  execute();
}

void Machine::execute() {
  // An index outside the list is ignored here; ending the run is left to increment.
  if (instructions_ == nullptr || index_ < 0 || static_cast<size_t>(index_) >= instructions_->size()) return;
  if (Executed.empty()) return;
  // A copy: a handler may start another list inside this call.
  Instruction current = (*instructions_)[static_cast<size_t>(index_)];
  Executed(current);
}

void Machine::increment(std::uint32_t n) {
  index_ += static_cast<int>(n);
  // In a list of three, a step from index 2 gives 3 and ends the run.
  if (instructions_ == nullptr || static_cast<size_t>(index_) >= instructions_->size()) end();
}

void Machine::gotoLabel(const std::string& label) {
  if (instructions_ != nullptr) {
    for (size_t i = 0; i < instructions_->size(); ++i) {
      if ((*instructions_)[i].label == label) {
        index_ = static_cast<int>(i);
        return;
      }
    }
  }
  throw engine::InvalidOperationError("Invalid label \"" + label + "\"!");
}

void Machine::end() {
  if (!isRunning_) return;
  // Cleared before the events, as in abort, so a listener calling end or abort again does nothing
  // and each run reports one outcome.
  isRunning_ = false;
  EndedInternal();
  Ended();
}

void Machine::abort() {
  if (!isRunning_) return;
  isRunning_ = false;
  AbortedInternal();
  Aborted();
}

}  // namespace Vt::GameSDK::InstructionMachine
