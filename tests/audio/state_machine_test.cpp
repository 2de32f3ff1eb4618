// The generic state machine: firing order of the actions, unknown events, duplicate
// definitions, external state storage and the Graphviz export.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/state_machine/state_machine.h"
#include "engine/testing/log_capture.h"

namespace audiotest {
namespace {

using Machine = Vt::GameSDK::StateMachine::StateMachine<int, std::string>;

// Exercises the state machine on its own, with int states and string events, by recording what its
// callbacks do. Fire looks up the transition for the current state and event, then runs the exit
// action, the transition's action and the enter action before it stores the new state and logs.
// The state lives in the machine, or outside it behind a getter and setter.
TEST(StateMachineTest, ATransitionRunsExitThenItsActionThenEnterThenChangesAndLogs) {
  std::vector<std::string> calls;
  Machine m;
  m.SetState(1);
  // The enter action of 2 reads the current state and still sees 1, because the change is stored
  // only after it has run. Code in an enter action must not rely on the new state yet.
  m.AddState(1, [&] { calls.push_back("enter 1"); }, [&] { calls.push_back("exit 1"); })
      .AddState(2, [&] { calls.push_back("enter 2 in " + std::to_string(m.CurrentStateValue())); })
      .AddTransition(1, 2, "go", [&] { calls.push_back("go"); });
  m.SetLogCallback([&](int from, int to, const std::string& e) {
    calls.push_back("log " + std::to_string(from) + ">" + std::to_string(to) + " " + e);
  });
  m.Fire("go");
  EXPECT_EQ(calls, (std::vector<std::string>{"exit 1", "go", "enter 2 in 1", "log 1>2 go"}));
  EXPECT_EQ(m.CurrentStateValue(), 2);
}

TEST(StateMachineTest, UnknownEventsAndDuplicatesAreLoggedAndChangeNothing) {
  engine::testing::LogCapture log;
  int entered = 0;
  Machine m;
  // The second definition of state 2 adds 100, so a count of exactly 1 later proves that the first
  // action was kept and the duplicate dropped.
  m.AddState(1).AddState(2, [&] { ++entered; }).AddState(3).AddState(2, [&] { entered += 100; });
  m.AddTransition(1, 2, "a").AddTransition(1, 3, "a");
  bool logged = false;
  m.SetLogCallback([&](int, int, const std::string&) { logged = true; });
  m.SetState(1);
  // An event without a transition is only logged as a message; the transition callback is not
  // called.
  m.Fire("b");
  EXPECT_TRUE(log.contains("No transition from state 1 with event b found!"));
  EXPECT_FALSE(logged);
  EXPECT_EQ(m.CurrentStateValue(), 1);
  EXPECT_TRUE(log.contains("State Machine already contains a state 2!"));
  EXPECT_TRUE(log.contains("There is already a transition from state 1 with event a to state 3!"));
  m.Fire("a");
  EXPECT_EQ(m.CurrentStateValue(), 2) << "the first target stays";
  EXPECT_EQ(entered, 1) << "the first enter action stays";
  // A transition may start only from a state that was added before, and 9 was not.
  EXPECT_THROW(m.AddTransition(9, 1, "x"), engine::InvalidOperationError);
  // SetState accepts an undefined state without complaint; the error comes with the next Fire.
  m.SetState(7);
  EXPECT_THROW(m.Fire("a"), engine::InvalidOperationError);
}

TEST(StateMachineTest, AnExternalHomeForTheStateIsUsedAlone) {
  int home = 1;
  // Both lambdas share home, so the machine reads and writes it there and home must outlive the
  // machine.
  Machine m([&] { return home; }, [&](int s) { home = s; });
  m.AddState(1).AddState(2).AddTransition(1, 2, "go").AddTransition(2, 2, "stay");
  m.Fire("go");
  EXPECT_EQ(home, 2);
  int exits = 0;
  Machine self;
  // A null enter action is allowed. Firing twice from 5 to 5 runs the exit action twice.
  self.AddState(5, nullptr, [&] { ++exits; }).AddTransition(5, 5, "again");
  self.SetState(5).Fire("again").Fire("again");
  EXPECT_EQ(exits, 2) << "a self-transition exits and enters like any other";
}

TEST(StateMachineTest, ToDotListsEveryTransitionAndLoneStates) {
  Machine m;
  // States 2 and 3 have no outgoing transition and so get lines of their own, while 1 appears only
  // through its edges. The point leads to the state given to SetState.
  m.AddState(1).AddState(2).AddState(3).AddTransition(1, 2, "go").AddTransition(1, 3, "skip").SetState(1);
  EXPECT_EQ(m.ToDot(),
            "digraph G \n{\n"
            "    _initial[ label = \"\", shape = point ]\n"
            "    _initial -> \"1\"\n"
            "    \"1\" -> \"2\" [ label = \"go\" ]\n"
            "    \"1\" -> \"3\" [ label = \"skip\" ]\n"
            "    \"2\"\n"
            "    \"3\"\n"
            "}\n");
  const std::string labelled =
      m.ToDot([](int s) { return std::string("S").append(std::to_string(s)); },
              [](const std::string& e) { return std::string(e).append("!"); });
  EXPECT_NE(labelled.find("    \"S1\" -> \"S2\" [ label = \"go!\" ]\n"), std::string::npos) << labelled;
}

}  // namespace
}  // namespace audiotest
