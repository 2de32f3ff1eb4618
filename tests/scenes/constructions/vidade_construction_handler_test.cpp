// The bridge as a construction part: built through the edit commands, captured, cleared and
// loaded back with the same ids; a run's reset restores the stored bridge; bad bytes change nothing.
#include "scenes/constructions/vidade_construction_handler.h"

#include <gtest/gtest.h>

#include "tests/vidade/support/vidade_test.h"

namespace vidadetest {
namespace {

using namespace Vt::GameSDK::SceneConstruction;

class VidadeConstructionHandlerTest : public VidadeTest {
 protected:
  void SetUp() override {
    VidadeTest::SetUp();
    makeBridgeLevel();
    part = std::make_shared<VidadeConstructionHandler>();
    part->linkConfigs = {woodConfig};
    handler.sceneConstructionHandlers = {part};
  }
  std::shared_ptr<VidadeConstructionHandler> part;
  SceneConstructionsHandler handler;
};

TEST_F(VidadeConstructionHandlerTest, ACapturedBridgeComesBackWithItsIdsAfterAClear) {
  anchor({0, 0});
  build({0, 0}, {2, 0});
  build({2, 0}, {4, 1});
  std::vector<int> ids;
  for (auto* l : links()) ids.push_back(l->elementId());
  part->saveStoreRule = [] { return true; };
  SceneConstruction c = handler.getCurrentConstruction(" auto ");
  EXPECT_EQ(c.ConstructionName, "auto");
  ASSERT_EQ(c.ConstructionData->size(), 1u);
  EXPECT_EQ((*c.ConstructionData)[0].ConstructionType, "VidadeConstrutionHandler");

  // Through its host bytes, as the profile keeps it.
  Vt::Serializer::HostSerializer w;
  c.serialize(w);
  handler.clearConstruction(false);
  EXPECT_TRUE(links().empty());
  ASSERT_EQ(joints().size(), 1u) << "the anchor stays";
  EXPECT_FALSE(handler.hasAnyDataToSave());

  Vt::Serializer::HostSerializer r(w.byteArray());
  SceneConstruction back;
  back.deserialize(r);
  handler.loadConstruction(back, true);
  ASSERT_EQ(links().size(), 2u);
  std::vector<int> backIds;
  for (auto* l : links()) backIds.push_back(l->elementId());
  EXPECT_EQ(backIds, ids);
  EXPECT_EQ(joints().size(), 3u) << "the grounded end attaches to the anchor again";
  ASSERT_NE(jointAt({2, 0}), nullptr);
  EXPECT_EQ(jointAt({2, 0})->attachedLinks().size(), 2u);
  EXPECT_FALSE(ChangeHistory::canUndo()) << "a load is not an edit";
  EXPECT_TRUE(handler.hasAnyDataToSave());
}

TEST_F(VidadeConstructionHandlerTest, ResetRestoresTheBridgeStoredAtRunStart) {
  build({0, 0}, {2, 0});
  handler.storeAll();
  build({2, 0}, {3, 0});
  handler.afterSnapshotRestored(1);
  EXPECT_EQ(links().size(), 2u) << "only snapshot 0 restores";
  handler.afterSnapshotRestored(0);
  EXPECT_EQ(links().size(), 1u);
}

TEST_F(VidadeConstructionHandlerTest, UnreadableOrUnknownBlocksLeaveTheBridgeAsItIs) {
  build({0, 0}, {2, 0});
  SceneConstruction c;
  SceneConstructionData junk;
  junk.ConstructionType = "VidadeConstrutionHandler";
  junk.ConstructionData = std::vector<uint8_t>{1, 2, 3};
  part->load(junk.ConstructionData);
  EXPECT_EQ(links().size(), 1u);

  // A block no part answers is skipped; loading clears first.
  SceneConstructionData other;
  other.ConstructionType = "DecisionsHandler";
  other.ConstructionData = std::vector<uint8_t>{9};
  c.ConstructionData->push_back(other);
  handler.loadConstruction(c, true);
  EXPECT_TRUE(links().empty());

  // A construction without a list empties the level.
  build({0, 0}, {2, 0});
  SceneConstruction none;
  none.ConstructionData.reset();
  handler.loadConstruction(none, false);
  EXPECT_TRUE(links().empty());
}

}  // namespace
}  // namespace vidadetest
