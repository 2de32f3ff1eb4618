// One record of an instruction script: its number in its source and the four trimmed cells.
#pragma once
#include <string>

namespace Tabula {
class CsvReader;
}

namespace Vt::GameSDK::InstructionMachine::CsvDeserialization {

struct CsvInstructionBlockLine {
  int line = 0;
  std::string source;  // the script's resource path
  std::string blockName;
  std::string label;
  std::string instructionName;
  std::string parameters;

  // Reads the columns "Block", "Label", "Instruction" and "Parameters" of the current
  // record; a missing column raises the reader's error.
  static CsvInstructionBlockLine fromRecord(Tabula::CsvReader& reader, int line);
};

}  // namespace Vt::GameSDK::InstructionMachine::CsvDeserialization
