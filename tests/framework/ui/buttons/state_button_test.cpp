/*
 * Drives state buttons against a real state manager and checks both the layer state they set and
 * when they grey themselves out. The fixture builds a manager with layer Demo (A, B, C, starting
 * at A) and layer Other (starting at Off), and the tests add buttons bound to Demo. A button is
 * configured first and activated through start() afterwards, so its start-up sees the final
 * fields. Clicks change the layer at once, while greying out follows later, so tests call drain()
 * between a state change and the check of interactability.
 */
#include "framework/ui/buttons/state_button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/instantiate.h"
#include "framework/states/layer_definition.h"
#include "tests/framework/ui/ui_test_support.h"

namespace uifw {
namespace {

using Vt::Essentials::LayerDefinition;
using Vt::Essentials::LayerDefinitionSettings;
using Vt::Essentials::LayerState;
using Vt::Essentials::StateButton;
using Vt::Essentials::StateButton_AdditionalDisabledStates;
using Vt::Essentials::StateManager;

class StateButtonTest : public UiFrameworkTest {
 protected:
  void SetUp() override {
    UiFrameworkTest::SetUp();
    SceneObject& o = SceneObject::create("States", &canvas().transform());
    // The object stays inactive until the layer definitions are assigned, so the manager wakes up
    // with both layers present rather than with an empty list.
    o.setActive(false);
    manager = &o.addComponent<StateManager>();
    LayerDefinitionSettings demo;
    demo.layer = "Demo";
    demo.state = "A";
    demo.allowedStates = {"A", "B", "C"};
    LayerDefinitionSettings other;
    other.layer = "Other";
    other.state = "Off";
    manager->layerDefinitions = {LayerDefinition(demo), LayerDefinition(other)};
    o.setActive(true);
    step();
  }
  // B selects the component under test, so the variant with additional disabled states gets the
  // same setup. The object is left for start() to activate, which gives a test time to set further
  // fields such as layer or setFromStack.
  template <class B = StateButton>
  B& makeButton(const std::string& state, Vec2 pos = {0, 0}, bool disabledWhenStateSet = false) {
    SceneObject& o = control("Button" + state, pos);
    o.addComponent<Button>();
    B& b = o.addComponent<B>();
    b.layer = "Demo";
    b.state = state;
    b.disabledWhenStateSet = disabledWhenStateSet;
    return b;
  }
  void start(StateButton& b) {
    b.sceneObject().setActive(true);
    step(2);
  }
  static bool interactable(StateButton& b) { return b.getComponent<Button>()->interactable(); }
  StateManager* manager = nullptr;
};

TEST_F(StateButtonTest, ClickSwitchesLayerAndBack) {
  auto& toB = makeButton("B", {-150, 0});
  auto& toA = makeButton("A", {150, 0});
  start(toB);
  start(toA);
  ASSERT_EQ(toB.stateManager(), manager);

  click(screenAt({-150, 0}));
  EXPECT_EQ(manager->getState("Demo"), "B");
  click(screenAt({150, 0}));
  EXPECT_EQ(manager->getState("Demo"), "A");
}

// Demo starts at A, so the button for B begins interactable. It turns grey when B is set and comes
// back when C replaces B, each time after a drain().
TEST_F(StateButtonTest, GreysOutOneDeferredRefreshAfterItsStateIsSet) {
  auto& b = makeButton("B", {0, 0}, true);
  start(b);
  EXPECT_TRUE(interactable(b));
  ASSERT_NE(b.handler(), nullptr);

  click(screenAt({0, 0}));
  EXPECT_EQ(manager->getState("Demo"), "B");
  drain();
  EXPECT_FALSE(interactable(b));

  // Not interactable: a click no longer reaches the state manager.
  manager->set("Demo", "C");
  EXPECT_FALSE(interactable(b)) << "refresh must be deferred, not inside the transition";
  drain();
  EXPECT_TRUE(interactable(b));
  // The drain has just made the button interactable again, so it is switched off by hand. If the
  // click still got through, Demo would go from C to B.
  b.getComponent<Button>()->setInteractable(false);
  click(screenAt({0, 0}));
  EXPECT_EQ(manager->getState("Demo"), "C");
}

TEST_F(StateButtonTest, SameStateClickChangesNothingAndIsGreyedOut) {
  auto& b = makeButton("A", {0, 0}, true);
  start(b);
  EXPECT_FALSE(interactable(b));
  // Calls the button directly instead of going through the pointer, because a greyed-out control
  // would stop the click before the button's own handling of an already set state is reached.
  b.click();
  EXPECT_EQ(manager->getState("Demo"), "A");
  EXPECT_TRUE(manager->findLayer("Demo")->stack().empty());
}

TEST_F(StateButtonTest, PushesAndPopsTheLayerStack) {
  auto& push = makeButton("B", {-150, 0});
  // With this flag the click stores the current state A on the layer's stack before B is set,
  // which is what the second button takes back.
  push.pushCurrentStateToStack = true;
  auto& pop = makeButton("", {150, 0}, true);
  pop.setFromStack = true;
  start(push);
  start(pop);

  click(screenAt({-150, 0}));
  EXPECT_EQ(manager->getState("Demo"), "B");
  drain();
  // A stack-popping button never greys itself out.
  EXPECT_TRUE(interactable(pop));
  // disabledWhenStateSet is true for this button, yet setFromStack takes precedence and no handler
  // is requested.
  EXPECT_EQ(pop.handler(), nullptr);
  click(screenAt({150, 0}));
  EXPECT_EQ(manager->getState("Demo"), "A");
}

TEST_F(StateButtonTest, UndefinedLayerLogsAndStaysInteractable) {
  auto& b = makeButton("B", {0, 0}, true);
  // Replaces the layer chosen by makeButton() before start(), so the button starts with a layer
  // the manager does not know.
  b.layer = "Missing";
  start(b);
  EXPECT_TRUE(interactable(b));
  // Drops what start-up logged, so the error counted below must come from the click itself.
  log().clear();
  click(screenAt({0, 0}));
  EXPECT_EQ(manager->getState("Demo"), "A");
  EXPECT_GT(log().countOfType(engine::LogType::Error), 0) << log().dump();
  EXPECT_TRUE(interactable(b));
}

// Each button has own state B and disabledWhenStateSet on, but the list alone decides. In the
// first case Demo is B and the button still stays interactable; in the last one Demo is A, not C,
// and the match on Other is enough to grey it out.
TEST_F(StateButtonTest, AdditionalDisabledStatesFollowTheListOnly) {
  struct Case {
    const char* name;
    std::vector<LayerState> states;
    std::string demoState, otherState;
    bool interactable;
  };
  const Case cases[] = {
      {"empty list stays interactable while own state set", {}, "B", "Off", true},
      {"listed state set", {{"Other", "On"}}, "A", "On", false},
      {"listed state not set", {{"Other", "On"}}, "A", "Off", true},
      {"second entry set", {{"Demo", "C"}, {"Other", "On"}}, "A", "On", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& b = makeButton<StateButton_AdditionalDisabledStates>("B", {0, 0}, true);
    b.disabledWhenInStates = c.states;
    start(b);
    manager->set("Demo", c.demoState);
    manager->set("Other", c.otherState);
    drain();
    EXPECT_EQ(interactable(b), c.interactable);
    // The manager is shared by the cases, so the button is removed and both layers return to their
    // starting states before the next button is made.
    engine::destroy(b.sceneObject());
    manager->set("Demo", "A");
    manager->set("Other", "Off");
    step();
  }
}

}  // namespace
}  // namespace uifw
