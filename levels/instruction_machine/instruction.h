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
  std::string source{};    // the script it was read from, for messages only

  // The step itself; the script it came from is for messages only.
  bool operator==(const Instruction& o) const {
    return line == o.line && label == o.label && name == o.name && parameters == o.parameters;
  }
};

}  // namespace Vt::GameSDK::InstructionMachine
