// The state-condition visibility and the state-change debugging aid.
#include "framework/ui/visibility/state_visibility.h"

#include <gtest/gtest.h>

#include "framework/ui/visibility/state_manager_set_state_debug.h"
#include "tests/framework/ui/visibility/visibility_test_support.h"

namespace vistest {
namespace {

// Counts delivered transitions, so a test can tell one change from several that end in the same
// state.
struct Transitions {
  int count = 0;
  void onChanged(const LayerStateTransition&) { ++count; }
};

class StateVisibilityTest : public VisibilityTest {
 protected:
  StateManager& makeManager(bool allowSame = false) {
    engine::SceneObject& o = engine::SceneObject::create("states", services());
    o.setActive(false);
    StateManager& m = o.addComponent<StateManager>();
    LayerDefinitionSettings s;
    s.layer = "Ingame";
    s.state = "Intro";
    s.allowedStates = {"Intro", "BuildMode", "TacticMode", "Pause"};
    s.allowSameStateTransitions = allowSame;
    // The definitions are set before activation, so the layer is known and in "Intro" once the
    // queue has run.
    m.layerDefinitions = {LayerDefinition(s)};
    o.setActive(true);
    drain();
    return m;
  }
  StateVisibility& makeStateVisibility(const std::string& condition) {
    auto& v = makeVisibility<StateVisibility>();
    v.visibilityCondition = condition;
    activate(v);
    return v;
  }
};

// Either state satisfies the OR, so moving from BuildMode to TacticMode keeps the children shown,
// while Intro and Pause match neither term.
TEST_F(StateVisibilityTest, FollowsTheConditionOneDeferredRefreshAfterTheTransition) {
  StateManager& m = makeManager();
  auto& v = makeStateVisibility("Ingame:BuildMode|Ingame:TacticMode");
  EXPECT_EQ(shown(), "00");
  m.set("Ingame", "BuildMode");
  drain();
  EXPECT_EQ(shown(), "11");
  m.set("Ingame", "TacticMode");
  drain();
  EXPECT_EQ(shown(), "11");
  m.set("Ingame", "BuildMode");
  drain();
  m.set("Ingame", "Pause");
  EXPECT_EQ(shown(), "11");  // not inside the transition delivery
  drain();
  EXPECT_EQ(shown(), "00");
  EXPECT_EQ(v.isVisible(), std::optional<bool>(false));
}

// An undefined layer still produces a result: the evaluation logs its errors and counts as false,
// so children that started active are hidden.
TEST_F(StateVisibilityTest, UndefinedLayerLogsLookupAndEvaluationErrorsAndHides) {
  makeManager();
  auto& v = makeVisibility<StateVisibility>();
  v.visibilityCondition = "Menu:Main";
  v.childrenActiveByDefault = true;
  activate(v);
  EXPECT_EQ(shown(), "00");
  EXPECT_EQ(log().count("not defined"), 1);
  EXPECT_TRUE(log().contains("Failed to evaluate state expression 'Menu:Main' on SceneObject vis"));
}

TEST_F(StateVisibilityTest, ErrorOnlyCountsWhenTheFailingTermWasTheLastEvaluated) {
  StateManager& m = makeManager();
  // The state is reached before the visibility exists, so its very first evaluation already finds
  // the left term true.
  m.set("Ingame", "BuildMode");
  drain();
  // The defined term decides the OR first; the undefined one is never evaluated.
  auto& v = makeStateVisibility("Ingame:BuildMode|Menu:Main");
  EXPECT_EQ(shown(), "11");
  EXPECT_FALSE(log().contains("Failed to evaluate"));
  (void)v;
}

// The second colon makes the term unparsable. Unlike an undefined layer this gives no decision at
// all, so the children stay active and isVisible() is empty.
TEST_F(StateVisibilityTest, MalformedConditionIsLoggedWithTheObjectAndChangesNothing) {
  makeManager();
  auto& v = makeVisibility<StateVisibility>();
  v.visibilityCondition = "Ingame:Build:Mode";
  v.childrenActiveByDefault = true;
  activate(v);
  EXPECT_EQ(shown(), "11");
  EXPECT_TRUE(log().contains(" SceneObject:vis"));
  EXPECT_FALSE(v.isVisible().has_value());
}

// No condition counts as fulfilled, with a warning in the log.
TEST_F(StateVisibilityTest, EmptyConditionWarnsAndShows) {
  makeManager();
  makeStateVisibility("");
  EXPECT_EQ(shown(), "11");
  EXPECT_TRUE(log().contains("Empty evalString"));
}

// Without a manager nothing can be evaluated, so the children keep their default state, as with a
// malformed condition.
TEST_F(StateVisibilityTest, MissingStateManagerFailsEveryEvaluationWithALogLine) {
  auto& v = makeVisibility<StateVisibility>();
  v.visibilityCondition = "Ingame:BuildMode";
  v.childrenActiveByDefault = true;
  activate(v);
  EXPECT_EQ(shown(), "11");
  EXPECT_TRUE(log().contains(" SceneObject:vis"));
}

TEST_F(StateVisibilityTest, DebugSetterPerformsOneChangePerRaising) {
  // Same-state transitions are allowed so that setting "Pause" repeatedly would raise the count
  // and not be dropped unnoticed.
  StateManager& m = makeManager(true);
  Transitions t;
  m.subscribeLayerStateChanged<&Transitions::onChanged>(&t);
  engine::SceneObject& o = engine::SceneObject::create("debug");
  o.setActive(false);
  auto& d = o.addComponent<StateManager_SetStateDebug>();
  d.toSet = LayerState("Ingame", "Pause");
  o.setActive(true);
  step();
  // Raising the flag twice before a frame still leaves one raised flag, so the next step makes one
  // change and lowers it. The two later frames must add nothing.
  d.setState = true;
  d.setState = true;
  step();
  EXPECT_EQ(t.count, 1);
  EXPECT_FALSE(d.setState);
  EXPECT_EQ(m.getState("Ingame"), "Pause");
  step(2);
  EXPECT_EQ(t.count, 1);
  // The counter is a local variable and the manager outlives it, so the subscription has to end
  // here.
  m.unsubscribeLayerStateChanged<&Transitions::onChanged>(&t);
}

}  // namespace
}  // namespace vistest
