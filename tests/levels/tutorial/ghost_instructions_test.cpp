// The ghost-bridge instruction's reading of a bridge file: anchors and joints become the
// record's grounded and free joints, materials map to link config ids, and a file it cannot
// use yields no record with the reason and its place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "levels/instruction_machine/handlers/ghost_vidade_instruction_handlers.h"

namespace {

using Vt::GameSDK::InstructionMachine::ShowGhostVidadeCoroutineInstructionHandler;

TEST(GhostInstructions, ABridgeFileBecomesARecordWithGroundedAnchorsAndMappedMaterials) {
  ShowGhostVidadeCoroutineInstructionHandler h;
  std::vector<std::string> errors;
  auto record = h.recordOf("anchor L -4 0\nanchor R 4 0\njoint M 0 1\nlink L M Wood\nlink M R wood\n", "span", errors);
  ASSERT_TRUE(record) << (errors.empty() ? "" : errors.front());
  ASSERT_TRUE(record->VidadeJoints && record->VidadeLinks);
  ASSERT_EQ(record->VidadeJoints->size(), 3u);
  ASSERT_EQ(record->VidadeLinks->size(), 2u);
  int grounded = 0;
  for (const auto& j : *record->VidadeJoints) {
    grounded += j.Grounded;
    EXPECT_EQ(j.Grounded, j.ElementId < 0) << "anchors take negative ids, as the builder numbers them";
  }
  EXPECT_EQ(grounded, 2);
  for (const auto& l : *record->VidadeLinks) EXPECT_EQ(l.ConfigId, 2);
  // The link from L reaches the free joint at (0, 1).
  const auto& first = record->VidadeLinks->front();
  EXPECT_EQ(record->getJointPosition(first.ToJointId).position.y, 1.0f);
}

TEST(GhostInstructions, AFileItCannotUseGivesNoRecordAndSaysWhere) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"anchor L -4 0\njoint A 0 0\nlink L A steel\n", "span:3: unknown material \"steel\""},
      {"anchor L -4 0\nlink L Nowhere wood\n", "span:2:"},
      {"anchor L -4 zero\n", "span:1:"},
  };
  ShowGhostVidadeCoroutineInstructionHandler h;
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    EXPECT_FALSE(h.recordOf(c.text, "span", errors)) << c.text;
    ASSERT_FALSE(errors.empty()) << c.text;
    EXPECT_NE(errors.front().find(c.expected), std::string::npos) << errors.front();
  }
}

}  // namespace
