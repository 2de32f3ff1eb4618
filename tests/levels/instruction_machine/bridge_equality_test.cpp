// The bridge wait's comparison: only the joint count, the links' materials and their end
// positions matter; ids, order and the direction a link was drawn in do not.
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/exceptions.h"
#include "levels/instruction_machine/handlers/vidade_instruction_handlers.h"

namespace levelstest {
namespace {

using Vt::GameSDK::InstructionMachine::WaitForVidadeBuiltCoroutineInstructionHandler;
using Vt::VavaveReriRIZ::SerializedVidade;
using Vt::VavaveReriRIZ::SerializedVidadeJoint;
using Vt::VavaveReriRIZ::SerializedVidadeLink;

struct L {
  int material, from, to;
};

// Joints 1..n at (x, 0) for the given x values; links by joint number. Ids are offset so the
// two bridges of a comparison never share them.
SerializedVidade bridge(std::vector<float> xs, std::vector<L> links, int idBase = 0) {
  std::vector<SerializedVidadeJoint> joints;
  for (size_t i = 0; i < xs.size(); ++i) joints.push_back({idBase + static_cast<int>(i) + 1, {xs[i], 0}, false});
  std::vector<SerializedVidadeLink> ls;
  int id = idBase + 100;
  for (const L& l : links) ls.push_back({l.material, ++id, idBase + l.from, idBase + l.to});
  return SerializedVidade(joints, ls);
}

bool equal(SerializedVidade target, SerializedVidade current) {
  return WaitForVidadeBuiltCoroutineInstructionHandler::bridgesEqual(target, current);
}

TEST(BridgeEquality, OrderIdsAndDrawingDirectionDoNotMatter) {
  SerializedVidade target = bridge({-4, 0, 4}, {{2, 1, 2}, {2, 2, 3}});
  EXPECT_TRUE(equal(target, bridge({4, 0, -4}, {{2, 1, 2}, {2, 2, 3}}, 50)));  // reversed joints and links
  EXPECT_TRUE(equal(target, bridge({0, -4, 4}, {{2, 3, 1}, {2, 2, 1}}, 50)));
}

TEST(BridgeEquality, CountsMaterialsAndEndsMustAgree) {
  SerializedVidade target = bridge({-4, 0, 4}, {{2, 1, 2}, {2, 2, 3}});
  EXPECT_FALSE(equal(target, bridge({-4, 0, 4}, {{2, 1, 2}, {2, 2, 3}, {2, 1, 3}}, 50)));  // one extra link
  EXPECT_FALSE(equal(target, bridge({-4, 0, 4}, {{2, 1, 2}, {3, 2, 3}}, 50)));             // other material
  EXPECT_FALSE(equal(target, bridge({-4, 0.5f, 4}, {{2, 1, 2}, {2, 2, 3}}, 50)));          // moved joint
  EXPECT_FALSE(equal(target, bridge({-4, 0, 4, 8}, {{2, 1, 2}, {2, 2, 3}}, 50)));          // extra joint
}

TEST(BridgeEquality, ALinkToAMissingJointFailsTheComparison) {
  SerializedVidade target = bridge({-4, 0}, {{2, 1, 2}});
  SerializedVidade broken = bridge({-4, 0}, {{2, 1, 7}}, 50);
  EXPECT_THROW((void)equal(target, broken), engine::FormatError);
}

}  // namespace
}  // namespace levelstest
