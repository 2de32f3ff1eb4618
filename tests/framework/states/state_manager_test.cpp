/*
 * Runs StateManager in a live scene and checks how it sets and answers layer states, tells
 * subscribers, refreshes dependent components and resets on disable. makeManager adds the manager
 * and a StateWatcher to an inactive object, activates it and drains the start-up work. Subscribers
 * are called inside set and write into the shared list heard, which SetUp clears. Dependants are
 * refreshed later, so a test has to call drain before it looks at the watcher's count.
 */
#include "framework/states/state_manager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/states/logical_expression_parser.h"
#include "tests/framework/bindings/binding_test_support.h"

namespace Vt::Essentials {
namespace {

using Strings = std::vector<std::string>;

// Counts the deferred refreshes it gets from the state manager.
class StateWatcher : public InitializationBehaviour<> {
  ENGINE_TYPE(StateWatcher, "Test.StateWatcher", InitializationBehaviour<>)

 public:
  StateManager* manager = nullptr;
  int refreshes = 0;

 protected:
  engine::Routine awakeEx() override {
    // The lookup fills manager during start-up, next to the base class's own work; makeManager
    // drives both with drain before a test reads the pointer.
    co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(manager)};
  }
  void onServiceChanged() override { ++refreshes; }
};

Strings heard;

struct Listener {
  std::string name;
  void onChanged(const LayerStateTransition& t) {
    heard.push_back(name + " " + t.StateFrom + "->" + t.StateTo + (t.TransitionedFromStack ? " (stack)" : ""));
  }
};
struct OrderedListener : Listener, ILayerStateCallbackOrder {
  int order = 0;
  int layerStateCallbackOrder() const override { return order; }
};

// Works on its own copy of the settings. The layer name is overwritten in any case, while a start
// state given by the caller is kept and only an empty one becomes Intro.
LayerDefinition ingame(LayerDefinitionSettings s = {}) {
  s.layer = "Ingame";
  if (s.state.empty()) s.state = "Intro";
  return LayerDefinition(s);
}

class StateManagerTest : public testing::FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    heard.clear();
  }
  StateManager& makeManager(std::vector<LayerDefinition> layers) {
    // The object stays inactive until the definitions are in place, so the manager starts up with
    // them and not with an empty list.
    engine::SceneObject& o = inactiveObject("states");
    StateManager& m = o.addComponent<StateManager>();
    m.layerDefinitions = std::move(layers);
    watcher = &o.addComponent<StateWatcher>();
    o.setActive(true);
    drain();
    // Start-up may already have caused refreshes. Zeroing the count here lets a test expect
    // exactly 1 after its own change.
    watcher->refreshes = 0;
    return m;
  }
  StateWatcher* watcher = nullptr;
};

TEST_F(StateManagerTest, DeliversToSubscribersAndRefreshesDependants) {
  StateManager& m = makeManager({ingame()});
  ASSERT_EQ(watcher->manager, &m);
  Listener l{"l"};
  m.subscribeLayerStateChanged<&Listener::onChanged>(&l);
  m.set("Ingame", "BuildMode", true);
  EXPECT_EQ(heard, (Strings{"l Intro->BuildMode"}));
  drain();
  EXPECT_EQ(watcher->refreshes, 1);
  EXPECT_EQ(m.getPreviousState("Ingame"), "Intro");

  m.set("Ingame", "BuildMode");  // same state: nothing
  drain();
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_EQ(watcher->refreshes, 1);

  // Returns to the state held before BuildMode, which is Intro, and flags the transition, so that
  // Listener adds " (stack)" to its line.
  m.setFromStack("Ingame");
  EXPECT_EQ(heard.back(), "l BuildMode->Intro (stack)");
  EXPECT_EQ(m.getState("Ingame"), "Intro");
  m.unsubscribeLayerStateChanged<&Listener::onChanged>(&l);
  m.set(LayerState("Ingame", "Pause"));
  // Still two entries: the change to Pause happened after the unsubscribe and was not heard.
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(StateManagerTest, SubscribersRunByOrderKey) {
  StateManager& m = makeManager({ingame()});
  OrderedListener stepper, tutorial, early;
  stepper.name = "stepper";
  stepper.order = 9999;
  tutorial.name = "tutorial";
  tutorial.order = 100;
  early.name = "early";
  early.order = -1;
  Listener plain{"plain"};
  // The subscription order is almost the reverse of the expected one. plain has no key of its own
  // and shares -1 with early, so it comes first only because it subscribed before early.
  m.subscribeLayerStateChanged<&OrderedListener::onChanged>(&stepper);
  m.subscribeLayerStateChanged<&OrderedListener::onChanged>(&tutorial);
  m.subscribeLayerStateChanged<&Listener::onChanged>(&plain);
  m.subscribeLayerStateChanged<&OrderedListener::onChanged>(&early);
  m.set("Ingame", "Pause");
  EXPECT_EQ(heard, (Strings{"plain Intro->Pause", "early Intro->Pause", "tutorial Intro->Pause",
                            "stepper Intro->Pause"}));
}

// Sets another state of the same layer from inside the delivery.
struct Redirector {
  StateManager* m;
  bool done = false;
  void onChanged(const LayerStateTransition& t) {
    heard.push_back("redirector " + t.StateFrom + "->" + t.StateTo);
    // The nested call arrives with StateTo Intro and does not redirect again. done is set before
    // set is called, because that call enters this method again before it returns.
    if (!done && t.StateTo == "Finish") {
      done = true;
      m->set("Ingame", "Intro");
    }
  }
};

TEST_F(StateManagerTest, NestedSetReachesEveryoneBeforeTheOuterDeliveryGoesOn) {
  StateManager& m = makeManager({ingame()});
  Redirector r{&m};
  Listener later{"later"};
  m.subscribeLayerStateChanged<&Redirector::onChanged>(&r);
  m.subscribeLayerStateChanged<&Listener::onChanged>(&later);
  m.set("Ingame", "Finish");
  // later hears the nested Finish->Intro first and the older Intro->Finish after it. Its last
  // notice therefore names Finish although the layer is in Intro, so a subscriber that needs the
  // current state has to ask getState and not rely on StateTo.
  EXPECT_EQ(heard, (Strings{"redirector Intro->Finish", "redirector Finish->Intro", "later Finish->Intro",
                            "later Intro->Finish"}));
  EXPECT_EQ(m.getState("Ingame"), "Intro");
}

struct Thrower : ILayerStateCallbackOrder {
  // 100 comes before the stepper's 9999, so the exception is thrown while the stepper is still
  // waiting for its turn.
  int layerStateCallbackOrder() const override { return 100; }
  void onChanged(const LayerStateTransition&) { throw std::runtime_error("listener broke"); }
};

TEST_F(StateManagerTest, ThrowingSubscriberIsShieldedAndTheStepperStillHears) {
  StateManager& m = makeManager({ingame()});
  Thrower thrower;
  OrderedListener stepper;
  stepper.name = "stepper";
  stepper.order = 9999;
  m.subscribeLayerStateChanged<&Thrower::onChanged>(&thrower);
  m.subscribeLayerStateChanged<&OrderedListener::onChanged>(&stepper);
  EXPECT_NO_THROW(m.set("Ingame", "SimulateMode"));
  EXPECT_EQ(heard, (Strings{"stepper Intro->SimulateMode"}));
  EXPECT_LOGGED(log(), "listener broke");
  drain();
  EXPECT_EQ(watcher->refreshes, 1);  // the change notice went out as well
}

TEST_F(StateManagerTest, UndefinedLayerIsLoggedAndAnswersEmpty) {
  StateManager& m = makeManager({ingame()});
  bool wasError = false;
  EXPECT_FALSE(m.isSet("Menu", "Main", wasError));
  EXPECT_TRUE(wasError);
  EXPECT_EQ(m.getState("Menu"), "");
  EXPECT_EQ(m.getPreviousState("Menu"), "");
  m.set("Menu", "Main");
  // Four calls above name the undefined layer, among them set, which logs the same text as the
  // queries and changes nothing that the test could read back.
  EXPECT_EQ(log().count("[StateManager] Tried to get state of layer \"Menu\" which is not defined!",
                        engine::LogType::Error),
            4);
}

TEST_F(StateManagerTest, NotAllowedStateWarnsOnEveryQueryButIsSet) {
  LayerDefinitionSettings s;
  s.allowedStates = {"Intro", "BuildMode"};
  StateManager& m = makeManager({ingame(s)});
  m.set("Ingame", "Pause");
  bool wasError = false;
  EXPECT_TRUE(m.isSet("Ingame", "Pause", wasError));
  // The error flag does not make the answer false: the layer is in Pause, so isSet is true, and
  // the flag only tells that Pause is not on the allowed list.
  EXPECT_TRUE(wasError);
  EXPECT_TRUE(m.isSet(LayerState("Ingame", "Pause")));
  // One set and two isSet calls have named Pause so far, which gives three warnings.
  EXPECT_EQ(log().count("State Pause in layer Ingame is not in list of allowed states"), 3);
  // The check concerns the state asked for and not the current one. Intro is allowed, so the flag
  // goes back to false while the layer is still in Pause.
  EXPECT_FALSE(m.isSet("Ingame", "Intro", wasError));
  EXPECT_FALSE(wasError);
}

TEST_F(StateManagerTest, DuplicateLayerLoggedOnceAndTheFirstIsUsed) {
  LayerDefinitionSettings second;
  second.state = "BuildMode";
  // Three definitions of one layer give a single error, not two. The second one starts in
  // BuildMode, so reading Intro below shows that it did not replace the first.
  StateManager& m = makeManager({ingame(), ingame(second), ingame()});
  EXPECT_EQ(log().count("[StateManager] Duplicate LayerDefinition for layer Ingame found!", engine::LogType::Error), 1);
  EXPECT_EQ(m.getState("Ingame"), "Intro");
}

TEST_F(StateManagerTest, DisableResetsFlaggedLayersSilently) {
  LayerDefinitionSettings reset;
  reset.resetOnDisable = true;
  LayerDefinitionSettings menuSettings;
  menuSettings.layer = "Menu";
  menuSettings.state = "Main";
  LayerDefinition menu(menuSettings);
  StateManager& m = makeManager({ingame(reset), menu});
  Listener l{"l"};
  m.subscribeLayerStateChanged<&Listener::onChanged>(&l);
  m.set("Ingame", "BuildMode", true);
  m.set("Menu", "Options");
  // Drops the lines from the set-up calls, so that a notice sent by disabling would be the only
  // entry.
  heard.clear();
  m.setEnabled(false);
  EXPECT_TRUE(heard.empty());
  // The flagged layer is back at its start state and its previous state is forgotten. Menu does
  // not carry the flag and keeps Options through both disabling and enabling.
  EXPECT_EQ(m.getState("Ingame"), "Intro");
  EXPECT_EQ(m.getPreviousState("Ingame"), "");
  EXPECT_EQ(m.getState("Menu"), "Options");
  m.setEnabled(true);
  EXPECT_EQ(m.getState("Menu"), "Options");
}

TEST_F(StateManagerTest, StateSetBeforeStartUpBecomesTheStartState) {
  engine::SceneObject& o = inactiveObject("states");
  StateManager& m = o.addComponent<StateManager>();
  LayerDefinitionSettings s;
  s.resetOnDisable = true;
  m.layerDefinitions = {ingame(s)};
  // Called while the object is still inactive. Activation then takes BuildMode as the start state
  // in place of the defined Intro, and the later reset returns to it.
  m.set("Ingame", "BuildMode");
  o.setActive(true);
  m.set("Ingame", "Pause");
  m.setEnabled(false);
  EXPECT_EQ(m.getState("Ingame"), "BuildMode");
}

// Conditions over layer states evaluate against the state manager's queries.
TEST_F(StateManagerTest, ConditionsOverLayerStates) {
  StateManager& m = makeManager({ingame()});
  // Joins the parser to the manager: terms such as Ingame:Pause become LayerState operands, and
  // isSet supplies both the value and the error flag. The result tells whether the last evaluated
  // term was free of errors, while the condition's outcome goes into value.
  auto evaluate = [&](const std::string& condition, bool& value) {
    return LogicalExpressionParser<LayerState>::evaluateExpression(
        condition, &LayerState::layerStateParseFunction, [&](const LayerState& ls) {
          LogicalExpressionEvalFunctionOutput out;
          out.retValue = m.isSet(ls, out.wasError);
          return out;
        },
        value);
  };
  m.set("Ingame", "TacticMode");
  bool value = false;
  EXPECT_TRUE(evaluate("Ingame:BuildMode | Ingame:TacticMode", value));
  EXPECT_TRUE(value);
  EXPECT_TRUE(evaluate("Ingame:BuildMode&Ingame:TacticMode", value));
  EXPECT_FALSE(value);
  // An undefined first term of an or: its error is replaced by the second term's report.
  EXPECT_TRUE(evaluate("Menu:Main|Ingame:TacticMode", value));
  EXPECT_TRUE(value);
  // With '&' the false from Menu:Main ends the evaluation, so its error is the last report and the
  // call fails.
  EXPECT_FALSE(evaluate("Menu:Main&Ingame:TacticMode", value));
}

}  // namespace
}  // namespace Vt::Essentials
