// One scripted instruction: where it came from, its jump label, the handler name and the
// handler's argument text.
#pragma once
#include <string>

namespace Vt::GameSDK::InstructionMachine {

struct Instruction {
  int line = 0;            // script line, for messages only
  std::string label;       // jump target; empty when none
  std::string name;        // selects the handler
  std::string parameters;  // parsed by the handler; may be empty

  bool operator==(const Instruction&) const = default;
};

}  // namespace Vt::GameSDK::InstructionMachine
