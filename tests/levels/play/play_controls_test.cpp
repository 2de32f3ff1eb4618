// The controls of a run over a real state manager: pause and resume (or back to the open
// decisions), restart, next level, the automatic un-pause before the first step and the
// states set on enable and disable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/states/layer_definition.h"
#include "framework/states/state_manager.h"
#include "levels/play/auto_unpause_simulation_when_paused_in_step0.h"
#include "levels/play/play_buttons.h"
#include "levels/play/set_state_on_enable.h"
#include "scenes/service/scene_deserializer.h"
#include "tests/levels/manager/levels_manager_fixture.h"

namespace levelstest {
namespace {

using Vt::Essentials::LayerDefinition;
using Vt::Essentials::LayerDefinitionSettings;
using Vt::Essentials::LayerState;
using Vt::Essentials::LayerStateTransition;
using Vt::Essentials::StateManager;
using namespace Vt::GameSDK::Levels;

// Drives the controls of a run against a single "Ingame" layer and checks the state that results.
// The tests on that layer first call states(), which builds the manager and starts recording
// transitions. Then component() hands out an inactive component, the test fills in its fields, and
// enable() activates it and steps twice. Clicks and set() calls act on the manager and are read
// back through ingame() and, where the path matters, through seen. The next-level test needs no
// state manager and works on the levels manager alone.
class PlayControlsTest : public LevelsManagerTest {
 protected:
  // Starts the services only when runServices is null, so it can be called again after a reboot.
  // The object stays inactive until layerDefinitions is filled, so the manager wakes with its
  // layer and initial state. Same-state transitions are allowed because the restart test expects
  // SimulateMode>SimulateMode. Subscribing after the two steps keeps any start-up transition out
  // of seen.
  StateManager& states(const std::string& initial) {
    if (!runServices) start(9);
    auto& o = engine::SceneObject::create("States", &runServices->transform());
    o.setActive(false);
    manager_ = &o.addComponent<StateManager>();
    LayerDefinitionSettings s;
    s.layer = "Ingame";
    s.state = initial;
    s.allowedStates = {"BuildMode", "SimulateMode", "Pause", "TacticMode"};
    s.allowSameStateTransitions = true;
    manager_->layerDefinitions = {LayerDefinition(s)};
    o.setActive(true);
    step(2);
    manager_->subscribeLayerStateChanged<&PlayControlsTest::record>(this);
    return *manager_;
  }
  template <class C>
  C& component(const std::string& name) {
    auto& o = engine::SceneObject::create(name, &runServices->transform());
    o.setActive(false);
    C& c = o.addComponent<C>();
    return c;
  }
  void enable(engine::Component& c) {
    c.sceneObject().setActive(true);
    step(2);
  }
  void record(const LayerStateTransition& t) { seen.push_back(t.StateFrom + ">" + t.StateTo); }
  const std::string& ingame() { return manager_->getState("Ingame"); }

  StateManager* manager_ = nullptr;
  std::vector<std::string> seen;
};

TEST_F(PlayControlsTest, PauseResumesOnlyWhenNoDecisionIsOpen) {
  StateManager& m = states("SimulateMode");
  auto& pause = component<PauseButton>("Pause");
  pause.pauseState = {"Ingame", "Pause"};
  pause.simulateState = {"Ingame", "SimulateMode"};
  pause.tacticState = {"Ingame", "TacticMode"};
  bool handled = false;
  // Captured by reference, so flipping handled later changes the button's answer without
  // rebuilding it.
  pause.allOutstandingDecisionsHandled = [&] { return handled; };
  enable(pause);

  pause.click();
  EXPECT_EQ(ingame(), "Pause");
  pause.click();
  EXPECT_EQ(ingame(), "TacticMode");
  m.set("Ingame", "Pause");
  handled = true;
  pause.click();
  EXPECT_EQ(ingame(), "SimulateMode");

  // Building: nothing changes.
  m.set("Ingame", "BuildMode");
  seen.clear();
  pause.click();
  // Stricter than comparing the state alone, because this layer would also report a
  // BuildMode>BuildMode transition.
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(ingame(), "BuildMode");
}

TEST_F(PlayControlsTest, ResetEntersTheSimulateStateAndSetsItOnceMore) {
  struct Case {
    const char* from;
    std::vector<std::string> transitions;
  };
  // From Pause or TacticMode two transitions are expected, the entry and the repeat; from
  // SimulateMode only the repeat.
  for (const Case& c : {Case{"SimulateMode", {"SimulateMode>SimulateMode"}},
                        Case{"Pause", {"Pause>SimulateMode", "SimulateMode>SimulateMode"}},
                        Case{"TacticMode", {"TacticMode>SimulateMode", "SimulateMode>SimulateMode"}}}) {
    states(c.from);
    auto& reset = component<ResetButton>("Reset");
    reset.simulateState = {"Ingame", "SimulateMode"};
    enable(reset);
    seen.clear();
    reset.click();
    EXPECT_EQ(seen, c.transitions) << c.from;
    reboot();
    // Without the null, states() would skip start() in the next round and use the pointer from
    // before the reboot.
    runServices = nullptr;
    seen.clear();
  }
}

TEST_F(PlayControlsTest, NextLoadsTheNextLevelAlsoIntoTheNextEpisode) {
  LevelsManager& m = start(9);
  auto& next = component<NextButton>("Next");
  enable(next);
  // Level 8 is the last of the first episode's eight, so level 9 lies across the border.
  m.setSelectedLevel(&level(8));
  next.click();
  step(5);
  EXPECT_EQ(m.selectedLevel(), &level(9));
  EXPECT_EQ(Vt::GameSDK::SceneDeserializer_Morn::selectedLevel(), std::optional<std::string>("Level9"));
}

TEST_F(PlayControlsTest, APauseBeforeTheFirstStepIsUndoneAtTheEndOfTheFrame) {
  StateManager& m = states("SimulateMode");
  auto& unpause = component<AutoUnpauseSimulationWhenPausedInStep0>("AutoUnpause");
  unpause.pauseState = {"Ingame", "Pause"};
  unpause.simulateState = {"Ingame", "SimulateMode"};
  enable(unpause);
  m.set("Ingame", "Pause");
  // The decision is already there right after the transition; the state itself changes back only
  // in the following step.
  EXPECT_TRUE(unpause.shouldUnpause());
  step();
  EXPECT_EQ(ingame(), "SimulateMode");

  // A later transition in the same frame that does not enter the pause cancels the revert.
  m.set("Ingame", "Pause");
  m.set("Ingame", "TacticMode");
  EXPECT_FALSE(unpause.shouldUnpause());
  step();
  EXPECT_EQ(ingame(), "TacticMode");

  // Disabled: no longer listening.
  unpause.sceneObject().setActive(false);
  m.set("Ingame", "SimulateMode");
  m.set("Ingame", "Pause");
  step();
  EXPECT_EQ(ingame(), "Pause");
}

TEST_F(PlayControlsTest, SetStateOnEnableSetsOnEnableAndOnDisableUnlessBlank) {
  states("BuildMode");
  auto& set = component<SetStateOnEnable>("SetState");
  set.toSet = {"Ingame", "Pause"};
  set.toSetOnDisable = {"Ingame", "SimulateMode"};
  enable(set);
  EXPECT_EQ(ingame(), "Pause");
  // Checked without a step in between, so the state has to be set during the deactivation itself.
  set.sceneObject().setActive(false);
  EXPECT_EQ(ingame(), "SimulateMode");
  // A layer name of only a space counts as blank, so the second disable leaves Pause in place
  // although a state is given.
  set.toSetOnDisable = {" ", "BuildMode"};
  enable(set);
  EXPECT_EQ(ingame(), "Pause");
  set.sceneObject().setActive(false);
  EXPECT_EQ(ingame(), "Pause");
}

}  // namespace
}  // namespace levelstest
