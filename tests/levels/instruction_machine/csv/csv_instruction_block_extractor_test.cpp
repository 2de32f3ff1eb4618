/*
 * Feeds small CSV texts to the block extractor and compares the instructions it gives back for a
 * block name. The tests first call parse, which gathers the records of several sources into one
 * list in the order given, and then block, which picks one named block out of that list. As the
 * sources share the list, the tests can show what carries over from one source to the next and
 * where a block stops.
 */
#include "levels/instruction_machine/csv/csv_instruction_block_extractor.h"

#include <gtest/gtest.h>

#include "engine/testing/support/log_capture.h"

namespace Vt::GameSDK::InstructionMachine {
// Sits in the namespace of Instruction because gtest finds it by argument-dependent lookup; a
// failed comparison then prints readable rows.
void PrintTo(const Instruction& i, std::ostream* os) {
  *os << "{" << i.line << ", \"" << i.label << "\", \"" << i.name << "\", \"" << i.parameters << "\"}";
}
}  // namespace Vt::GameSDK::InstructionMachine

namespace levelstest {
namespace {

using namespace Vt::GameSDK::InstructionMachine;
using CsvDeserialization::CsvInstructionBlockExtractor;
using CsvDeserialization::CsvInstructionBlockLine;

std::vector<CsvInstructionBlockLine> parse(const std::vector<std::pair<std::string, std::string>>& sources) {
  std::vector<CsvInstructionBlockLine> lines;
  for (const auto& [name, text] : sources) CsvInstructionBlockExtractor::parseSource(name, text, 2, lines);
  return lines;
}

std::vector<Instruction> block(const std::vector<CsvInstructionBlockLine>& lines, const std::string& name) {
  std::vector<Instruction> out;
  CsvInstructionBlockExtractor::getBlockInstructions(lines, name, out);
  return out;
}

TEST(CsvInstructionBlocks, EmptyNamesRepeatTheLastNameAndCellsAreTrimmed) {
  auto lines = parse({{"a", "Block,Label,Instruction,Parameters\n"
                            " X , , W ,  1 \n"
                            ",,,2\n"
                            ",L,E,\n"}});
  EXPECT_EQ(block(lines, "X"),
            (std::vector<Instruction>{{2, "", "W", "1"}, {3, "", "W", "2"}, {4, "L", "E", ""}}));
}

TEST(CsvInstructionBlocks, BlockBoundaries) {
  auto lines = parse({{"one", "Parameters,Instruction,Label,Block,Note\n"
                              "p,I,,A,ignored\n"
                              ",,OnlyLabel,,\n"
                              "q,,,,\n"
                              "r,J,,B,\n"
                              "s,K,,,\n"},
                      {"two", "Block,Label,Instruction,Parameters\n"
                              ",,T,continued\n"
                              "C,,U,c\n"
                              "A,,Z,again\n"}});
  // Column order is free, a label-only record is dropped, the next named record ends a block
  // and a later block of the same name is never reached.
  EXPECT_EQ(block(lines, "A"), (std::vector<Instruction>{{2, "", "I", "p"}, {4, "", "I", "q"}}));
  // A block continues into the next source through records without a Block cell.
  EXPECT_EQ(block(lines, "B"), (std::vector<Instruction>{{5, "", "J", "r"}, {6, "", "K", "s"}, {2, "", "T", "continued"}}));
  // The unnamed T record ahead of C went to B, and the named A record behind it ends C, which
  // leaves one instruction.
  EXPECT_EQ(block(lines, "C"), (std::vector<Instruction>{{3, "", "U", "c"}}));
  EXPECT_TRUE(block(lines, "Missing").empty());
}

TEST(CsvInstructionBlocks, ABlockStartingASourceDoesNotTakeInTheFirstRecordOfTheNext) {
  auto lines = parse({{"one", "Block,Label,Instruction,Parameters\nA,,I,1\n"},
                      {"two", "Block,Label,Instruction,Parameters\nB,,J,2\n"}});
  // B is named in the first record of the second source, so A must stop at the source's end.
  EXPECT_EQ(block(lines, "A"), (std::vector<Instruction>{{2, "", "I", "1"}}));
  EXPECT_EQ(block(lines, "B"), (std::vector<Instruction>{{2, "", "J", "2"}}));
}

TEST(CsvInstructionBlocks, AMalformedScriptIsReportedWithItsPlaceAndTheRestStillLoads) {
  // Must exist before parse runs, since the errors are logged while parsing.
  engine::testing::LogCapture log;
  auto lines = parse({{"Broken", "Block,Label,Instruction,Parameters\nA,,I,1\nB,,J,\"open\"x\n"},
                      {"NoParameters", "Block,Label,Instruction\nC,,K\n"},
                      {"Good", "Block,Label,Instruction,Parameters\nD,,L,4\n"}});
  // Text after a closing quote is malformed CSV; the column number is left open here.
  EXPECT_TRUE(log.contains("Could not load configuration! Reason: Broken line 3, column"));
  EXPECT_TRUE(log.contains("Could not load configuration! Reason: NoParameters record 2:"));
  EXPECT_TRUE(log.contains("Parameters"));
  // The record ahead of the malformed one is kept.
  EXPECT_EQ(block(lines, "A"), (std::vector<Instruction>{{2, "", "I", "1"}}));
  EXPECT_TRUE(block(lines, "C").empty());
  EXPECT_EQ(block(lines, "D"), (std::vector<Instruction>{{2, "", "L", "4"}}));
}

}  // namespace
}  // namespace levelstest
