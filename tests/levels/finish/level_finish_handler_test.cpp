// The finish step: only with every mandatory criterion achieved (and at least one of them),
// and a win that reaches "Profile.dat" before or together with the stored winning bridge.
#include <gtest/gtest.h>

#include "levels/finish/level_finish_criteria.h"
#include "framework/states/layer_definition.h"
#include "framework/states/state_manager.h"
#include "levels/finish/level_finish_handler.h"
#include "tests/levels/manager/levels_manager_fixture.h"

namespace levelstest {
namespace {

using Vt::GameSDK::Levels::ALevelFinishCriteria;
using Vt::GameSDK::Levels::LevelFinishHandler;

// A criterion the test sets by hand.
class ManualCriteria : public ALevelFinishCriteria {
  ENGINE_TYPE(ManualCriteria, "Tests.ManualCriteria", ALevelFinishCriteria)

 public:
  bool wanted = false;
  // The value of wanted reaches the base class only when evaluate runs, so changing the field
  // alone achieves nothing.
  void evaluate() override { setAchieved(wanted); }
};

class LevelFinishHandlerTest : public LevelsManagerTest {
 protected:
  // Builds what a finish depends on, in order: the levels, the selected level that a win is
  // recorded for, a state layer, and then the handler. The handler comes last so that it finds all
  // of these when it starts.
  LevelFinishHandler& startLevel(int levels, int selected) {
    start(levels);
    manager->setSelectedLevel(&level(selected));
    auto& sm = engine::SceneObject::create("StateManager", &runServices->transform());
    sm.setActive(false);
    states = &sm.addComponent<Vt::Essentials::StateManager>();
    Vt::Essentials::LayerDefinitionSettings s;
    s.layer = "Ingame";
    s.state = "SimulateMode";
    // The layer begins in SimulateMode. Finish has to be among the allowed states, because
    // finishing the level switches to it.
    s.allowedStates = {"BuildMode", "SimulateMode", "Finish"};
    states->layerDefinitions = {Vt::Essentials::LayerDefinition(s)};
    sm.setActive(true);
    step(2);
    auto& o = engine::SceneObject::create("LevelFinishHandler", &runServices->transform());
    handler = &o.addComponent<LevelFinishHandler>();
    step(3);
    return *handler;
  }
  // The mandatory flag is set while the object is inactive, so the criterion joins the handler's
  // list with its final value.
  ManualCriteria& criteria(bool mandatory) {
    auto& o = engine::SceneObject::create("Criteria");
    o.setActive(false);
    auto& c = o.addComponent<ManualCriteria>();
    c._mandatory = mandatory;
    o.setActive(true);
    step(3);
    return c;
  }
  static void achieve(ManualCriteria& c) {
    c.wanted = true;
    c.evaluate();
  }
  LevelFinishHandler* handler = nullptr;
  Vt::Essentials::StateManager* states = nullptr;
};

TEST_F(LevelFinishHandlerTest, OnlyMandatoryCriteriaDecideAndAtLeastOneIsNeeded) {
  LevelFinishHandler& h = startLevel(3, 2);
  ManualCriteria& optional = criteria(false);
  // allCriteriaMet asks whether any mandatory criterion is open, and with none in the list it is
  // true. canFinishLevel also demands that one exists, which keeps a level without mandatory
  // criteria from being won at once.
  EXPECT_TRUE(h.allCriteriaMet());
  EXPECT_FALSE(h.canFinishLevel()) << "only optional criteria: never finishable";
  ManualCriteria& first = criteria(true);
  ManualCriteria& second = criteria(true);
  EXPECT_EQ(h.finishCriterias().size(), 3u);
  achieve(first);
  EXPECT_FALSE(h.canFinishLevel());
  // finishLevel checks the criteria itself, so a caller that did not ask canFinishLevel first
  // still cannot record a win.
  h.finishLevel();
  EXPECT_EQ(manager->highestSucceededLevel(), 0) << "refused while a mandatory criterion is open";
  achieve(second);
  EXPECT_TRUE(h.canFinishLevel());
  EXPECT_FALSE(optional.achieved());
  bool finishStateFirst = false;
  // The listener runs inside finishLevel and reads the state at that moment. Asking after the call
  // could not show which of the two came first.
  LevelsManager::LevelOfPackageDone.add([&](std::int32_t) { finishStateFirst = states->isSet("Ingame", "Finish"); });
  h.finishLevel();
  // The selected level is 2, so the highest level jumps from 0 to 2 without level 1 having been
  // done.
  EXPECT_EQ(manager->highestSucceededLevel(), 2);
  EXPECT_TRUE(finishStateFirst) << "the finish state is set before the win is recorded";
  // A criterion that goes away leaves the list.
  second.sceneObject().setActive(false);
  step();
  EXPECT_EQ(h.finishCriterias().size(), 2u);
}

TEST_F(LevelFinishHandlerTest, TheFinishControlsShowOnlyWhileTheLevelMayBeFinished) {
  startLevel(3, 1);
  auto& o = engine::SceneObject::create("FinishControls", &runServices->transform());
  auto& shown = o.addComponent<Vt::GameSDK::Levels::LevelFinishHandlerCanGetFinishedVisibility>();
  step(3);
  ManualCriteria& c = criteria(true);
  step();
  // isVisible returns an optional. Comparing with optional(false) also fails if no visibility has
  // been decided, which a plain test for "not shown" would miss.
  EXPECT_EQ(shown.isVisible(), std::optional<bool>(false));
  achieve(c);
  step();
  EXPECT_EQ(shown.isVisible(), std::optional<bool>(true));
  // The button does nothing while finishing is not allowed, and finishes once it is.
  auto& b = engine::SceneObject::create("FinishButton", &runServices->transform());
  auto& button = b.addComponent<Vt::GameSDK::Levels::FinishLevelButton>();
  step(3);
  // The selected level is 1 and its only mandatory criterion is achieved, so the click records
  // level 1.
  button.click();
  EXPECT_EQ(manager->highestSucceededLevel(), 1);
}

TEST_F(LevelFinishHandlerTest, TheProgressIsRecordedBeforeTheWinningBridgeIsStored) {
  LevelFinishHandler& h = startLevel(3, 3);
  achieve(criteria(true));
  bool progressFirst = false;
  std::string slot;
  // Takes the place of the bridge storage and reports success. It is called during finishLevel, so
  // it sees what the manager already knows at the time of storing; the slot is copied out for the
  // check after the call.
  h.storeConstruction = [&](const Level& l, const std::string& s) {
    progressFirst = manager->isDone(l) && manager->hasLevelResourcesHighscore(l);
    slot = s;
    return true;
  };
  h.finishLevel();
  EXPECT_TRUE(progressFirst);
  EXPECT_EQ(slot, "6");
}

TEST_F(LevelFinishHandlerTest, WithoutAStoredBridgeTheWinIsSavedAtOnce) {
  LevelFinishHandler& h = startLevel(3, 2);
  achieve(criteria(true));
  // Reports that no bridge was stored, so the win cannot rely on that step to get written.
  h.storeConstruction = [](const Level&, const std::string&) { return false; };
  step(5);
  // The steps before this line let earlier profile writes finish. Otherwise one of them could
  // change the file later and pass for the write of the win.
  const std::string before = fstest::fileText(profilePath());
  h.finishLevel();
  step(5);
  EXPECT_NE(fstest::fileText(profilePath()), before) << "the profile is written with the win";
  // A restart right after the win still knows it.
  reboot();
  // The levels are started again after the reboot, so the values below have to come from the
  // stored profile.
  start(3);
  EXPECT_EQ(manager->highestSucceededLevel(), 2);
  // A cost of 0 is a valid best cost. This call is what tells it apart from a level that has none.
  EXPECT_TRUE(manager->hasLevelResourcesHighscore(level(2)));
  EXPECT_EQ(manager->getLevelResourcesHighscore(level(2)), 0) << "no budget handler: cost 0";
}

TEST_F(LevelFinishHandlerTest, TheCheatFinishesOnlyInADebugBuild) {
  LevelFinishHandler& h = startLevel(3, 1);
  // The expectation depends on the tests running as something other than a debug build; there the
  // call must leave the progress at 0.
  h.finishLevelCheat();
  EXPECT_EQ(manager->highestSucceededLevel(), 0);
}

}  // namespace
}  // namespace levelstest
