// Cuts one named block out of the parsed script records: the first record naming the block
// plus the following records with an empty Block cell.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "levels/instruction_machine/csv/csv_instruction_block_line.h"
#include "levels/instruction_machine/instruction.h"

namespace Vt::GameSDK::InstructionMachine::CsvDeserialization {

struct CsvInstructionBlockExtractor {
  // Appends the block's instructions; an empty Instruction cell repeats the last name.
  static void getBlockInstructions(const std::vector<CsvInstructionBlockLine>& instructionBlockLines,
                                   const std::string& blockName, std::vector<Instruction>& instructions);

  // Appends the records of one script text, numbered from firstLine. A malformed text or a
  // header without the four columns is logged with the source name and the record reached;
  // the records before it stay.
  static void parseSource(std::string_view sourceName, std::string_view text, int firstLine,
                          std::vector<CsvInstructionBlockLine>& lines);
};

}  // namespace Vt::GameSDK::InstructionMachine::CsvDeserialization
