// The whole-construction operations over fake parts: which part gets which block, what a capture
// holds in and out of a save state.
#include "scenes/constructions/scene_constructions_handler.h"

#include <gtest/gtest.h>

#include "input/manipulation/element_manipulation_lock.h"

namespace scenetest {
namespace {

using namespace Vt::GameSDK::SceneConstruction;

struct FakePart : ASceneConstructionHandler {
  explicit FakePart(std::string key) : key(std::move(key)) {}
  std::string key;
  std::vector<uint8_t> current;
  std::vector<std::vector<uint8_t>> restored;
  int clears = 0;
  std::string constructionHandlerType() const override { return key; }
  bool hasDataToSave() const override { return !current.empty(); }
  Vt::Serializer::HostBytes _store() override { return current; }
  void _restore(const std::vector<uint8_t>& data) override { restored.push_back(data); }
  void _clear(bool) override { ++clears; }
};

SceneConstructionData block(const std::string& key, std::vector<uint8_t> bytes) {
  SceneConstructionData d;
  d.ConstructionType = key;
  d.ConstructionData = std::move(bytes);
  return d;
}

TEST(SceneConstructionsHandler, BlocksGoToTheFirstPartOfTheirKeyAndCapturesUseTheLastStore) {
  auto a = std::make_shared<FakePart>("Bridge");
  auto twin = std::make_shared<FakePart>("Bridge");
  auto d = std::make_shared<FakePart>("DecisionsHandler");
  SceneConstructionsHandler h;
  h.sceneConstructionHandlers = {a, twin, d};

  // Nothing stored, nothing in a save state: a valid, empty construction.
  SceneConstruction empty = h.getCurrentConstruction("x");
  ASSERT_TRUE(empty.isValid());
  EXPECT_TRUE(empty.ConstructionData->empty());

  SceneConstruction c;
  c.ConstructionData = {block("Bridge", {1}), block("Bridge", {2}), block("Unknown", {3}), block("DecisionsHandler", {4})};
  h.loadConstruction(c, false);
  EXPECT_EQ(a->restored, (std::vector<std::vector<uint8_t>>{{1}, {2}}));
  EXPECT_TRUE(twin->restored.empty());
  EXPECT_EQ(d->restored, (std::vector<std::vector<uint8_t>>{{4}}));
  EXPECT_EQ(a->clears + twin->clears + d->clears, 3) << "a load clears every part first";

  // Out of a save state a part gives the bytes it was last given, not what it holds now.
  d->current = {9};
  a->saveStoreRule = [] { return true; };
  a->current = {7};
  SceneConstruction now = h.getCurrentConstruction(" 3 ");
  EXPECT_EQ(now.ConstructionName, "3");
  ASSERT_EQ(now.ConstructionData->size(), 2u);
  EXPECT_EQ((*now.ConstructionData)[0].ConstructionData, std::vector<uint8_t>({7}));
  EXPECT_EQ((*now.ConstructionData)[1].ConstructionData, std::vector<uint8_t>({4}));
  EXPECT_TRUE(h.hasAnyDataToSave());

  h.clearConstruction(true);
  EXPECT_FALSE(a->storedData().has_value());
  h.restoreConstruction();
  EXPECT_EQ(a->restored.size(), 2u) << "nothing stored: nothing restored";
}

}  // namespace
}  // namespace scenetest

namespace scenetest {
namespace {

TEST(SceneConstructionsHandler, PartsAreStoredOnlyOnTheirTransitionsAndRebuiltOnSnapshotZero) {
  using Vt::Essentials::LayerStateTransition;
  using Sel = LayerStateTransition::StateSelector;
  auto bridge = std::make_shared<FakePart>("Bridge");
  bridge->autoStoreTransitions = {LayerStateTransition("Ingame", Sel::Specific, Sel::Specific, "BuildMode", "SimulateMode")};
  SceneConstructionsHandler h;
  h.sceneConstructionHandlers = {bridge};
  bridge->current = {1};

  // Resuming from a tactic pause must not store the bent bridge of the running simulation.
  h.onLayerStateChanged(LayerStateTransition("Ingame", Sel::Specific, Sel::Specific, "TacticMode", "SimulateMode"));
  EXPECT_FALSE(bridge->storedData());
  h.onLayerStateChanged(LayerStateTransition("Other", Sel::Specific, Sel::Specific, "BuildMode", "SimulateMode"));
  EXPECT_FALSE(bridge->storedData());
  h.onLayerStateChanged(LayerStateTransition("Ingame", Sel::Specific, Sel::Specific, "BuildMode", "SimulateMode"));
  EXPECT_EQ(bridge->storedData(), Vt::Serializer::HostBytes(std::vector<uint8_t>{1}));

  bridge->current = {2};
  h.afterSnapshotRestored(3);
  EXPECT_TRUE(bridge->restored.empty());
  h.afterSnapshotRestored(0);
  ASSERT_EQ(bridge->restored.size(), 1u);
  EXPECT_EQ(bridge->restored[0], std::vector<uint8_t>{1});  // the bytes of the run's start
  h.mustRestoreOnStep0 = false;
  h.afterSnapshotRestored(0);
  EXPECT_EQ(bridge->restored.size(), 1u);
}

}  // namespace
}  // namespace scenetest

namespace scenetest {
namespace {

// A link being dragged out: busy until cancelled.
struct FakeTool : Vt::GameSDK::IElementManipulator {
  bool busy = true;
  const std::string& ManipulatorIdentifier() const override {
    static const std::string id = "FakeTool";
    return id;
  }
  bool IsManipulating() override { return busy; }
  void Cancel() override { busy = false; }
};

TEST(SceneConstructionsHandler, OnlyAChangeOfTheRunsLayerEndsAManipulationInProgress) {
  using Vt::Essentials::LayerStateTransition;
  using Sel = LayerStateTransition::StateSelector;
  auto bridge = std::make_shared<FakePart>("Bridge");
  bridge->autoStoreTransitions = {LayerStateTransition("Ingame", Sel::Specific, Sel::Specific, "BuildMode", "SimulateMode")};
  SceneConstructionsHandler h;
  h.sceneConstructionHandlers = {bridge};
  FakeTool tool;
  Vt::GameSDK::ElementManipulationLock::RegisterManipulator(&tool);
  // A tutorial's next line of advice leaves the player's link alone.
  h.onLayerStateChanged(LayerStateTransition("TutorialText", Sel::Specific, Sel::Specific, "Intro", "Drag"));
  EXPECT_TRUE(tool.busy);
  // Any change of the run's layer ends it, so no half-built link is stored or left behind.
  h.onLayerStateChanged(LayerStateTransition("Ingame", Sel::Specific, Sel::Specific, "BuildMode", "PauseMode"));
  EXPECT_FALSE(tool.busy);
  tool.busy = true;
  h.onLayerStateChanged(LayerStateTransition("Ingame", Sel::Specific, Sel::Specific, "BuildMode", "SimulateMode"));
  EXPECT_FALSE(tool.busy);
  Vt::GameSDK::ElementManipulationLock::UnRegisterManipulator(&tool);
}

}  // namespace
}  // namespace scenetest
