/*
 * Checks a layer that holds one current state and a stack of earlier ones, together with the
 * values that describe its changes. Setting a state returns a transition, which is invalid when
 * nothing changed; three settings decide whether the left state is pushed and whether the stack is
 * cropped or cleared. Other tests cover going back through the stack, resetting, and parsing a
 * layer and state from text. The last ones cover transitions used as patterns, where equality
 * means that two of them match.
 */
#include "framework/states/layer_definition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/testing/support/log_capture.h"
#include "framework/states/layer_state.h"
#include "framework/states/layer_state_transition.h"

namespace Vt::Essentials {
namespace {

using Stack = std::vector<std::string>;

// Builds a layer in `current` with the given stack (bottom first) by setting states with push.
LayerDefinition layerWith(LayerDefinitionSettings s, const Stack& stack, const std::string& current) {
  s.layer = "Ingame";
  // The layer starts in the bottom entry, and each later set pushes the state it leaves. For stack
  // {A, B} and current C it starts in A, setting B pushes A, and setting C pushes B. With an empty
  // stack it simply starts in the current state.
  s.state = stack.empty() ? current : stack.front();
  LayerDefinition def(s);
  for (size_t i = 1; i < stack.size(); ++i) def.setState(stack[i], true);
  if (!stack.empty()) def.setState(current, true);
  return def;
}

struct StackCase {
  const char* name;
  LayerDefinitionSettings settings;
  Stack stackBefore;
  std::string current;
  std::string newState;
  bool toStack;
  // expectations
  bool transitionValid;
  // Compared only when a valid transition is expected, so rows without one leave it empty.
  std::string from;
  Stack stackAfter;
  std::string stateAfter;
};

// The three switches are passed by position: crop loops, allow the same state, clear on the empty
// state.
LayerDefinitionSettings flags(bool crop, bool same, bool clearOnEmpty) {
  LayerDefinitionSettings s;
  s.cropStackLoops = crop;
  s.allowSameStateTransitions = same;
  s.clearStackOnEmptyStateSet = clearOnEmpty;
  return s;
}

TEST(LayerDefinition, StackRules) {
  // With cropping, returning to a state on the stack removes that entry and everything above it,
  // and the left state is not pushed. From C on {A, B, D} to B, the stack is cut at B and {A}
  // remains. Without cropping the left state goes on top, so C on {A, B} to A gives {A, B, C}.
  // When the empty state clears the stack, clearing comes before pushing, so C on {A, B} leaves
  // {C} and not nothing.
  const StackCase cases[] = {
      {"same state without same-state transitions changes nothing", flags(true, false, false), {"A"}, "B", "B",
       true, false, "", {"A"}, "B"},
      {"same state allowed, pushed", flags(false, true, false), {"A"}, "X", "X", true, true, "X", {"A", "X"}, "X"},
      {"same state allowed, on stack with crop: popped below it", flags(true, true, false), {"X"}, "X", "X", true,
       true, "X", {}, "X"},
      {"crop to bottom entry empties the stack", flags(true, false, false), {"A", "B"}, "C", "A", true, true, "C",
       {}, "A"},
      {"crop to middle entry", flags(true, false, false), {"A", "B", "D"}, "C", "B", true, true, "C", {"A"}, "B"},
      {"crop ignores toStack false as well", flags(true, false, false), {"A", "B"}, "C", "B", false, true, "C",
       {"A"}, "B"},
      {"no crop pushes", flags(false, false, false), {"A", "B"}, "C", "A", true, true, "C", {"A", "B", "C"}, "A"},
      {"no push without toStack", flags(false, false, false), {"A"}, "C", "D", false, true, "C", {"A"}, "D"},
      {"empty current is never pushed", flags(false, false, false), {}, "", "D", true, true, "", {}, "D"},
      {"clear on empty then push the left state", flags(true, false, true), {"A", "B"}, "C", "", true, true, "C",
       {"C"}, ""},
      {"clear on empty without push", flags(true, false, true), {"A", "B"}, "C", "", false, true, "C", {}, ""},
      {"empty state without clear flag keeps the stack", flags(true, false, false), {"A"}, "C", "", true, true,
       "C", {"A", "C"}, ""},
  };
  for (const StackCase& c : cases) {
    LayerDefinition def = layerWith(c.settings, c.stackBefore, c.current);
    // The starting point is itself built with setState, so it is verified first. Otherwise a wrong
    // set-up could look like a failure of the rule in the row.
    ASSERT_EQ(def.stack(), c.stackBefore) << c.name << " (set-up)";
    ASSERT_EQ(def.state(), c.current) << c.name << " (set-up)";
    const LayerStateTransition t = def.setState(c.newState, c.toStack);
    EXPECT_EQ(t.valid(), c.transitionValid) << c.name;
    if (c.transitionValid) {
      EXPECT_EQ(t.StateFrom, c.from) << c.name;
      EXPECT_EQ(t.StateTo, c.newState) << c.name;
      EXPECT_EQ(t._stateFromSelector, LayerStateTransition::StateSelector::Specific) << c.name;
    }
    EXPECT_EQ(def.stack(), c.stackAfter) << c.name;
    EXPECT_EQ(def.state(), c.stateAfter) << c.name;
  }
}

// Going back pops the top entry and does not push the state it leaves. From C on {A, B} the layer
// moves to B with {A} left, then to A with nothing left, then to the empty state. One more call
// has nowhere to go and returns an invalid transition.
TEST(LayerDefinition, SetFromStackPopsOrEntersTheEmptyState) {
  LayerDefinition def = layerWith({}, {"A", "B"}, "C");
  LayerStateTransition t = def.setFromStack();
  EXPECT_EQ(t.StateFrom, "C");
  EXPECT_EQ(t.StateTo, "B");
  EXPECT_EQ(def.stack(), Stack{"A"});
  def.setFromStack();
  t = def.setFromStack();  // empty stack: into the empty state
  ASSERT_TRUE(t.valid());
  EXPECT_EQ(t.StateFrom, "A");
  EXPECT_EQ(t.StateTo, "");
  EXPECT_FALSE(def.setFromStack().valid());  // already empty, same-state transitions off
}

TEST(LayerDefinition, AllowedStatesOnlyWarn) {
  engine::testing::LogCapture log;
  LayerDefinitionSettings s;
  s.layer = "Ingame";
  s.state = "Intro";
  s.allowedStates = {"Intro", "BuildMode"};
  LayerDefinition def(s);
  EXPECT_TRUE(def.checkIfStateIsAllowed("BuildMode"));
  // The empty state passes although the list does not name it, since it stands for no state at
  // all.
  EXPECT_TRUE(def.checkIfStateIsAllowed(""));
  EXPECT_EQ(log.countOfType(engine::LogType::Warning), 0);
  const LayerStateTransition t = def.setState("Bogus", false);
  // The list does not block anything: the change takes place as usual and only a warning is
  // logged.
  EXPECT_TRUE(t.valid());
  EXPECT_EQ(def.state(), "Bogus");
  EXPECT_EQ(log.count("State Bogus in layer Ingame is not in list of allowed states", engine::LogType::Warning), 1);
}

TEST(LayerDefinition, ResetOnlyWhenFlagged) {
  for (bool flag : {false, true}) {
    LayerDefinitionSettings s;
    s.resetOnDisable = flag;
    LayerDefinition def = layerWith(s, {"A"}, "B");
    // The start state is whatever the layer holds when init() is called, so it has to come after
    // the set-up has reached B.
    def.init();  // start state: B
    def.setState("C", true);
    def.reset();
    EXPECT_EQ(def.state(), flag ? "B" : "C");
    // Setting C pushed B onto {A}, which gives {A, B}. A flagged reset returns to B and empties
    // the stack entirely; it does not bring back the {A} that was there at init(). Without the
    // flag, reset changes neither.
    EXPECT_EQ(def.stack(), flag ? Stack{} : (Stack{"A", "B"}));
  }
}

TEST(LayerState, ParseFunction) {
  struct Case {
    const char* text;
    bool ok;
    const char* layer;
    const char* state;
  };
  // Exactly one colon is required, and the text on both sides is kept as it is, including a
  // leading space. Either side may be empty, so ":" parses, although the result does not count as
  // valid.
  const Case cases[] = {
      {"Ingame:Pause", true, "Ingame", "Pause"},
      {"Ingame: Pause", true, "Ingame", " Pause"},
      {":", true, "", ""},
      {"Ingame:", true, "Ingame", ""},
      {"Ingame:Pause:X", false, "", ""},
      {"Ingame", false, "", ""},
      {"", false, "", ""},
  };
  for (const Case& c : cases) {
    if (c.ok) {
      const LayerState ls = LayerState::layerStateParseFunction(c.text);
      EXPECT_EQ(ls.Layer, c.layer) << c.text;
      EXPECT_EQ(ls.State, c.state) << c.text;
    } else {
      // Caught by hand so that the message can be compared too. ADD_FAILURE records a missing
      // exception and lets the remaining rows run.
      try {
        LayerState::layerStateParseFunction(c.text);
        ADD_FAILURE() << "no failure for " << c.text;
      } catch (const engine::FormatError& e) {
        EXPECT_STREQ(e.what(),
                     "[LayerState:LayerState_ParseFunction] Layer state not correctly specified, needs to be in "
                     "format \"LayerName:LayerState\"");
      }
    }
  }
  EXPECT_FALSE(LayerState::layerStateParseFunction(":").valid());
  // A layer made only of white space counts as not set, while an empty state is acceptable.
  // Validity depends on the layer.
  EXPECT_FALSE(LayerState(" \t", "X").valid());
  EXPECT_TRUE(LayerState("a", "").valid());
  EXPECT_EQ(LayerState("a", "b"), LayerState("a", "b"));
  // State names are compared with regard to upper and lower case.
  EXPECT_FALSE(LayerState("a", "b") == LayerState("a", "B"));
}

TEST(LayerStateTransition, PatternMatching) {
  using Sel = LayerStateTransition::StateSelector;
  const LayerStateTransition buildToPause("Ingame", "BuildMode", "Pause");
  const LayerStateTransition pauseToBuild("Ingame", "Pause", "BuildMode");
  const LayerStateTransition intoPause = LayerStateTransition::fromAnyToSpecific({"Ingame", "Pause"});
  const LayerStateTransition outOfPause = LayerStateTransition::fromAnyToAnyBut({"Ingame", "Pause"});
  // Equality here means that a pattern fits, so it is not transitive: two different transitions
  // into Pause both equal intoPause without equalling each other. Do not use it where ordinary
  // equality is needed, such as for removing duplicates.
  EXPECT_TRUE(intoPause == buildToPause);
  EXPECT_TRUE(buildToPause == intoPause);  // either order
  EXPECT_FALSE(intoPause == pauseToBuild);
  EXPECT_TRUE(outOfPause == pauseToBuild);
  EXPECT_FALSE(outOfPause == buildToPause);
  // The target state fits, but the layers differ, and no selector bridges that.
  EXPECT_FALSE(intoPause == LayerStateTransition("Menu", "A", "Pause"));

  struct Side {
    Sel a;
    const char* sa;
    Sel b;
    const char* sb;
    bool match;
  };
  // Two AnyBut sides match only if they exclude the same state, even though their ranges overlap.
  // A Specific side matches an AnyBut side unless it names the excluded state. Any with an empty
  // name matches AnyBut "y" but not AnyBut "", so the name stored beside Any matters in that
  // pairing.
  const Side sides[] = {
      {Sel::Any, "x", Sel::Any, "y", true},           {Sel::Specific, "x", Sel::Specific, "x", true},
      {Sel::Specific, "x", Sel::Specific, "y", false}, {Sel::AnyBut, "x", Sel::AnyBut, "x", true},
      {Sel::AnyBut, "x", Sel::AnyBut, "y", false},     {Sel::Specific, "x", Sel::Any, "", true},
      {Sel::Specific, "x", Sel::AnyBut, "x", false},   {Sel::Specific, "x", Sel::AnyBut, "y", true},
      {Sel::Any, "", Sel::AnyBut, "y", true},          {Sel::Any, "", Sel::AnyBut, "", false},
  };
  for (const Side& s : sides) {
    // The from side is the same specific state in both transitions, so the to side alone decides
    // the outcome.
    const LayerStateTransition ta("L", Sel::Specific, s.a, "f", s.sa);
    const LayerStateTransition tb("L", Sel::Specific, s.b, "f", s.sb);
    EXPECT_EQ(ta == tb, s.match) << static_cast<int>(s.a) << s.sa << " vs " << static_cast<int>(s.b) << s.sb;
    // Matching must not depend on which operand is the pattern, so each row is also checked the
    // other way round.
    EXPECT_EQ(tb == ta, s.match);
    EXPECT_EQ(ta != tb, !s.match);
  }
  LayerStateTransition fromStack = buildToPause;
  // How a transition came about is extra information and takes no part in matching.
  fromStack.TransitionedFromStack = true;
  EXPECT_TRUE(fromStack == buildToPause);
}

TEST(LayerStateTransition, PatternsNeedALayer) {
  engine::testing::LogCapture log;
  // A missing layer does not throw. The factory logs the problem and returns an invalid
  // transition, so callers have to check valid(). A single space counts as missing too.
  EXPECT_FALSE(LayerStateTransition::fromAnyToSpecific({"", "Pause"}).valid());
  EXPECT_FALSE(LayerStateTransition::fromAnyToAnyBut({" ", "Pause"}).valid());
  EXPECT_LOGGED(log,
                "[LayerStateTransition] Tried to create LayerStateTransition.FromAnyToSpecific from LayerState without "
                "layer set!");
  EXPECT_LOGGED(log,
                "[LayerStateTransition] Tried to create LayerStateTransition.FromAnyToAnyBut from LayerState without "
                "layer set!");
  EXPECT_FALSE(LayerStateTransition().valid());
}

}  // namespace
}  // namespace Vt::Essentials
