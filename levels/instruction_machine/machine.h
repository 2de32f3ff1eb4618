// The instruction list being run: the position, the running flag and the events that report
// a run. Handlers move it on; the machine itself never decides where execution continues.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/async/event.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "levels/instruction_machine/instruction.h"

namespace Vt::GameSDK::InstructionMachine {

class Machine : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(Machine, "Vt.GameSDK.InstructionMachine.Machine", Essentials::InitializationBehaviour<>)

 public:
  Machine() = default;
  Machine(const Machine& o) : Essentials::InitializationBehaviour<>(o) {}

  engine::Event<> Began;
  engine::Event<const Instruction&> Executed;
  engine::Event<> EndedInternal;  // first, for the dispatcher
  engine::Event<> Ended;          // second, for the owner of the run
  engine::Event<> AbortedInternal;
  engine::Event<> Aborted;

  // Runs the caller's list (kept by pointer, not copied); it must not be empty.
  void execute(std::vector<Instruction>& instructions);
  // Raises Executed with the current instruction; nothing when nobody listens.
  void execute();
  void increment(std::uint32_t n = 1);
  // Moves to the first instruction carrying the label; throws InvalidOperationError
  // "Invalid label \"<label>\"!" when none does (the index stays).
  void gotoLabel(const std::string& label);
  void end();
  void abort();

  [[nodiscard]] int index() const { return index_; }
  [[nodiscard]] bool isRunning() const { return isRunning_; }
  [[nodiscard]] const std::vector<Instruction>* instructions() const { return instructions_; }
  // Counts the runs started; a step that moved the machine compares it to learn whether
  // its own run is still the one executing (the next run may start inside an end report).
  [[nodiscard]] std::uint64_t runGeneration() const { return runGeneration_; }

 private:
  int index_ = 0;
  std::vector<Instruction>* instructions_ = nullptr;
  bool isRunning_ = false;
  std::uint64_t runGeneration_ = 0;
};

}  // namespace Vt::GameSDK::InstructionMachine
