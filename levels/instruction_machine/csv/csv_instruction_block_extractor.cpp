/*
 * Turns script text into numbered records and then picks the instructions of one block out of
 * them. parseSource reads the text, has fromRecord build a line from trimmed cells and stamps it
 * with the source name; getBlockInstructions later walks such a list once, front to back. Block
 * membership and omitted instruction names depend on preceding records, so the list must keep its
 * script order.
 */
#include "levels/instruction_machine/csv/csv_instruction_block_extractor.h"

#include <algorithm>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "utils/tabula_extensions.h"

namespace Vt::GameSDK::InstructionMachine::CsvDeserialization {

namespace {
// Text of nothing but white space becomes empty, which matters because the block logic tests cells
// with empty(): a Block cell holding only spaces still continues the block above.
std::string trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
  while (b < e && space(s[b])) ++b;
  while (e > b && space(s[e - 1])) --e;
  return s.substr(b, e - b);
}
std::string cell(Tabula::CsvReader& reader, std::string_view column) {
  std::string value;
  Tabula::TabulaExtensions::safeTryGetField(reader, column, value);
  return trimmed(value);
}
}  // namespace

CsvInstructionBlockLine CsvInstructionBlockLine::fromRecord(Tabula::CsvReader& reader, int line) {
  CsvInstructionBlockLine l;
  l.line = line;
  l.blockName = cell(reader, "Block");
  l.label = cell(reader, "Label");
  l.instructionName = cell(reader, "Instruction");
  l.parameters = cell(reader, "Parameters");
  return l;
}

// A non-empty Block cell ends the collection, even when it repeats the wanted name, so a second
// block of that name further down is not read. A name that is not found leaves the output
// untouched.
void CsvInstructionBlockExtractor::getBlockInstructions(const std::vector<CsvInstructionBlockLine>& lines,
                                                        const std::string& blockName,
                                                        std::vector<Instruction>& instructions) {
  bool inBlock = false;
  size_t start = 0;
  std::string lastName;
  for (size_t i = 0; i < lines.size(); ++i) {
    const CsvInstructionBlockLine& l = lines[i];
    bool belongs;
    if (!inBlock) {
      belongs = l.blockName == blockName;
      if (belongs) start = i;
    } else {
      // The record itself, not its number: numbers restart in every source, so a block that
      // starts a source would otherwise take in the first record of the next one.
      belongs = l.blockName.empty() || i == start;
      if (!belongs) return;
    }
    inBlock = belongs;
    if (l.instructionName.empty() && l.parameters.empty()) continue;
    const std::string& name = l.instructionName.empty() ? lastName : l.instructionName;
    // Remembered for records outside the block too. With the records A/Say, B/(empty), the first
    // instruction of block B is therefore "Say" if it has parameters.
    lastName = name;
    if (belongs) instructions.push_back({l.line, l.label, lastName, l.parameters, l.source});
  }
}

namespace {
// "Malformed CSV near byte N" -> the 1-based line and column of byte N in the text.
bool textPosition(std::string_view text, const std::string& message, int& line, int& column) {
  static constexpr std::string_view marker = "near byte ";
  size_t at = message.find(marker);
  if (at == std::string::npos) return false;
  size_t offset = 0;
  for (size_t i = at + marker.size(); i < message.size() && message[i] >= '0' && message[i] <= '9'; ++i)
    offset = offset * 10 + static_cast<size_t>(message[i] - '0');
  offset = std::min(offset, text.size());
  line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < offset; ++i)
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  column = static_cast<int>(offset - lineStart) + 1;
  return true;
}
}  // namespace

void CsvInstructionBlockExtractor::parseSource(std::string_view sourceName, std::string_view text, int firstLine,
                                               std::vector<CsvInstructionBlockLine>& lines) {
  // Counts records, not text lines, so it can differ from the line that textPosition works out for
  // a malformed text.
  int counter = firstLine;
  try {
    Tabula::CsvReader reader(text);
    while (reader.read()) {
      try {
        lines.push_back(CsvInstructionBlockLine::fromRecord(reader, counter));
        lines.back().source = std::string(sourceName);
      } catch (const std::exception& e) {
        // A column the header lacks: name the record that was reached.
        throw engine::FormatError(std::string(sourceName) + " record " + std::to_string(counter) + ": " + e.what());
      }
      ++counter;
    }
  } catch (const engine::FormatError& e) {
    int line = 0, column = 0;
    std::string where;
    if (textPosition(text, e.what(), line, column))
      where = std::string(sourceName) + " line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
    engine::Log::error("Could not load configuration! Reason: " + where + e.what());
  } catch (const std::exception& e) {
    engine::Log::error("Could not load configuration! Reason: " + std::string(sourceName) + ": " + e.what());
  }
}

}  // namespace Vt::GameSDK::InstructionMachine::CsvDeserialization
