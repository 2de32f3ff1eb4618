/*
 * Tests the animation state machine by building small controllers in code, driving them and
 * reading back the state and the messages received. Time moves in two ways: `update(dt)` advances
 * one machine by hand, and `step()` runs whole frames of the application. Many tests set a
 * parameter and then call `update(0.0f)`, which takes a due transition without letting time pass.
 * Events and curves act on a `Receiver`, whose record of messages shows what was sent and how
 * often.
 */
#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "engine/base/math/mathf.h"

namespace {

using namespace engine;
using animtest::AnimTest;
using animtest::clip;
using animtest::Receiver;

// Idle -> Emerge on the trigger "emerge"; Emerge's clip ends with the event "Finished".
std::shared_ptr<AnimController> emergeController(std::shared_ptr<AnimClip> emergeClip = nullptr) {
  auto c = std::make_shared<AnimController>();
  c->name = "Visibility";
  c->parameters = {{"emerge", AnimParamType::Trigger}, {"speedy", AnimParamType::Bool}};
  // A clip passed in replaces the default one together with its events, so a test that still wants
  // "Finished" has to add it itself.
  if (!emergeClip) {
    emergeClip = clip("Emerge", 0.5f);
    emergeClip->events.push_back({0.5f, "Finished", {}});
  }
  c->states = {{"Idle", clip("Idle", 1.0f, true)}, {"Emerge", emergeClip}};
  // The source is left empty instead of naming Idle. Since the trigger is used up when the
  // transition is taken, later updates do not enter Emerge again.
  c->transitions.push_back({"", "Emerge", {{AnimConditionMode::If, "emerge"}}});
  return c;
}

struct Rig {
  SceneObject* object;
  AnimStateMachine* machine;
  Receiver* receiver;
};
// The machine enters the first state as soon as it gets the controller, before any update. The
// receiver is on the same object, where it gets the messages of the clips.
Rig makeRig(std::shared_ptr<AnimController> c) {
  auto& o = SceneObject::create("Animated");
  auto& m = o.addComponent<AnimStateMachine>();
  auto& r = o.addComponent<Receiver>();
  m.setController(std::move(c));
  return {&o, &m, &r};
}

TEST_F(AnimTest, TriggerAndZeroStepTakeTheTransitionAtOnce) {
  Rig rig = makeRig(emergeController());
  EXPECT_TRUE(rig.machine->isInState("Idle"));
  // Resetting a trigger that is not set does no harm; the order matters, as a reset after the set
  // would cancel the transition.
  rig.machine->resetTrigger("emerge");
  rig.machine->setTrigger("emerge");
  rig.machine->update(0.0f);
  EXPECT_TRUE(rig.machine->isInState("Emerge"));
  EXPECT_FLOAT_EQ(rig.machine->currentState().normalizedTime, 0.0f);
  EXPECT_FALSE(rig.machine->getBool("emerge")) << "a taken transition consumes its trigger";
}

TEST_F(AnimTest, EndOfClipEventArrivesOnceThroughTheFrameLoop) {
  Rig rig = makeRig(emergeController());
  rig.machine->setTrigger("emerge");
  rig.machine->update(0.0f);
  step(20);  // 0.33 s
  EXPECT_EQ(rig.receiver->count("Finished"), 0);
  step(20);  // past 0.5 s
  EXPECT_EQ(rig.receiver->count("Finished"), 1);
  // The clip does not loop: its time runs on past the end, but the event at the end is not sent a
  // second time.
  step(30);
  EXPECT_EQ(rig.receiver->count("Finished"), 1);
  EXPECT_GT(rig.machine->currentState().normalizedTime, 1.0f);
}

TEST_F(AnimTest, EventAtTimeZeroFiresOnEntryEvenWithAZeroStep) {
  auto c = clip("Start", 1.0f);
  c->events.push_back({0.0f, "Ping", std::string("begin")});
  Rig rig = makeRig(emergeController(c));
  rig.machine->setTrigger("emerge");
  rig.machine->update(0.0f);
  ASSERT_EQ(rig.receiver->count("Ping"), 1);
  EXPECT_EQ(std::any_cast<std::string>(rig.receiver->args[0]), "begin");
  // The time is still 0, yet the event is not sent again: it belongs to entering the state, not to
  // each update that finds the time at 0.
  rig.machine->update(0.0f);
  EXPECT_EQ(rig.receiver->count("Ping"), 1);
}

TEST_F(AnimTest, LoopingClipRepeatsItsEventsEveryCycle) {
  auto c = clip("Loop", 0.1f, true);
  c->events.push_back({0.05f, "Ping", {}});
  Rig rig = makeRig(emergeController(c));
  rig.machine->setTrigger("emerge");
  rig.machine->update(0.0f);
  // One update can cover more than one cycle and must send the event for each. The second update
  // ends at 0.36, a little past 0.35, so that rounding cannot decide whether the last event
  // counts.
  rig.machine->update(0.2f);   // 0.05, 0.15
  rig.machine->update(0.16f);  // 0.25, 0.35
  EXPECT_EQ(rig.receiver->count("Ping"), 4);
}

TEST_F(AnimTest, ExitTimeTransitionWaitsForTheClip) {
  auto c = std::make_shared<AnimController>();
  c->states = {{"A", clip("A", 0.2f)}, {"B", clip("B", 1.0f)}};
  AnimTransition t;
  t.from = "A";
  t.to = "B";
  t.hasExitTime = true;
  t.exitTime = 1.0f;
  c->transitions.push_back(t);
  // Neither condition nor exit time: never taken (it would fire every update).
  AnimTransition bare;
  bare.from = "B";
  bare.to = "A";
  c->transitions.push_back(bare);
  Rig rig = makeRig(c);
  rig.machine->update(0.1f);
  // The time is now 0.15 of 0.2, normalized 0.75, so the exit time of 1 is not reached.
  rig.machine->update(0.05f);
  EXPECT_TRUE(rig.machine->isInState("A"));
  rig.machine->update(0.1f);  // normalized 1.25
  // The extra update without time gives the machine one more look at its transitions, so the test
  // does not depend on whether they are checked before or after the time advances.
  rig.machine->update(0.0f);
  EXPECT_TRUE(rig.machine->isInState("B"));
  // Far past the end of B's clip the bare transition back to A is still not taken.
  rig.machine->update(5.0f);
  rig.machine->update(0.0f);
  EXPECT_TRUE(rig.machine->isInState("B"));
}

// Each case gets its own controller with one parameter and one transition, and a single update
// without time decides. Greater and Less are strict: a value equal to the threshold does not pass.
TEST_F(AnimTest, ConditionModes) {
  struct Case {
    AnimConditionMode mode;
    AnimParamType type;
    float threshold;
    float value;  // bools: 0/1
    bool taken;
  };
  const Case cases[] = {
      {AnimConditionMode::Greater, AnimParamType::Float, 0.5f, 0.6f, true},
      {AnimConditionMode::Greater, AnimParamType::Float, 0.5f, 0.5f, false},
      {AnimConditionMode::Less, AnimParamType::Float, 0.5f, 0.4f, true},
      {AnimConditionMode::Less, AnimParamType::Int, 2.0f, 2.0f, false},
      {AnimConditionMode::Equals, AnimParamType::Int, 3.0f, 3.0f, true},
      {AnimConditionMode::Equals, AnimParamType::Int, 3.0f, 4.0f, false},
      {AnimConditionMode::NotEqual, AnimParamType::Int, 3.0f, 4.0f, true},
      {AnimConditionMode::If, AnimParamType::Bool, 0.0f, 1.0f, true},
      {AnimConditionMode::If, AnimParamType::Bool, 0.0f, 0.0f, false},
      {AnimConditionMode::IfNot, AnimParamType::Bool, 0.0f, 0.0f, true},
  };
  int i = 0;
  for (const Case& k : cases) {
    auto c = std::make_shared<AnimController>();
    c->parameters = {{"p", k.type}};
    c->states = {{"From", clip("F", 1.0f)}, {"To", clip("T", 1.0f)}};
    c->transitions.push_back({"From", "To", {{k.mode, "p", k.threshold}}});
    Rig rig = makeRig(c);
    if (k.type == AnimParamType::Float) rig.machine->setFloat("p", k.value);
    // The table keeps all values as floats, so they are converted to the type of the parameter
    // here; a setter of the wrong type would only warn and change nothing.
    if (k.type == AnimParamType::Int) rig.machine->setInt("p", static_cast<int>(k.value));
    if (k.type == AnimParamType::Bool) rig.machine->setBool("p", k.value != 0.0f);
    rig.machine->update(0.0f);
    EXPECT_EQ(rig.machine->isInState("To"), k.taken) << "case " << i;
    ++i;
  }
}

TEST_F(AnimTest, ReactivationReturnsToEntryStateWithDefaults) {
  Rig rig = makeRig(emergeController());
  rig.machine->setBool("speedy", true);
  rig.machine->setTrigger("emerge");
  rig.machine->update(0.0f);
  rig.machine->update(0.2f);
  ASSERT_TRUE(rig.machine->isInState("Emerge"));
  // No frame runs between switching off and on, so the return to Idle comes from the activation
  // itself.
  rig.object->setActive(false);
  rig.object->setActive(true);
  EXPECT_TRUE(rig.machine->isInState("Idle"));
  EXPECT_FLOAT_EQ(rig.machine->currentState().time, 0.0f);
  EXPECT_FALSE(rig.machine->getBool("speedy"));
}

TEST_F(AnimTest, UnknownOrMistypedParametersWarnAndChangeNothing) {
  Rig rig = makeRig(emergeController());
  rig.machine->setTrigger("vanish");
  // The value is not taken over as true although it is not zero: a setter of the wrong type is
  // refused, not converted.
  rig.machine->setFloat("speedy", 2.0f);
  EXPECT_TRUE(log().contains("Parameter 'vanish' does not exist.", LogType::Warning));
  EXPECT_TRUE(log().contains("Parameter 'speedy' is a bool, not a float.", LogType::Warning));
  EXPECT_FALSE(rig.machine->getBool("speedy"));
  rig.machine->update(0.0f);
  EXPECT_TRUE(rig.machine->isInState("Idle"));
}

TEST_F(AnimTest, FrameAdvanceUsesSpeedButManualUpdateDoesNot) {
  Rig rig = makeRig(emergeController());
  rig.machine->setSpeed(0.0f);
  step(10);
  EXPECT_FLOAT_EQ(rig.machine->currentState().time, 0.0f);
  // A speed of 0 stops only the advance by frames; the manual update still adds its full 0.25.
  rig.machine->update(0.25f);
  EXPECT_FLOAT_EQ(rig.machine->currentState().time, 0.25f);
  rig.machine->setSpeed(2.0f);
  app().setFrameTime(0.1);
  step(1);
  // One frame of 0.1 at double speed adds 0.2 to the 0.25 from before.
  EXPECT_NEAR(rig.machine->currentState().time, 0.45f, 1e-4f);
}

TEST_F(AnimTest, CurvesDriveReflectedMembersAndActiveFlags) {
  auto& root = SceneObject::create("Root");
  auto& child = SceneObject::create("Child", &root.transform());
  auto& target = child.addComponent<Receiver>();
  auto c = clip("Move", 1.0f);
  c->curves.push_back({"Child", "AnimReceiver", "value", AnimationCurve::linear(0, 0, 1, 10)});
  // The flag is driven by a falling line. At 0.25 the curve gives 0.75 and the child is active; at
  // 0.75 it gives 0.25 and the child is off. Its value is still written after that, up to 10 at
  // the end.
  c->curves.push_back({"Child", "SceneObject", "active", AnimationCurve::linear(0, 1, 1, 0)});
  c->curves.push_back({"Missing", "AnimReceiver", "value", AnimationCurve::linear(0, 0, 1, 1)});
  auto ctl = std::make_shared<AnimController>();
  ctl->states = {{"Move", c}};
  auto& m = root.addComponent<AnimStateMachine>();
  m.setSpeed(0.0f);
  m.setController(ctl);
  m.update(0.25f);
  EXPECT_NEAR(target.value, 2.5f, 1e-4f);
  EXPECT_TRUE(child.activeSelf());
  m.update(0.5f);
  EXPECT_NEAR(target.value, 7.5f, 1e-4f);
  EXPECT_FALSE(child.activeSelf());
  m.update(5.0f);  // clamped at the end
  EXPECT_NEAR(target.value, 10.0f, 1e-4f);
  // The path that leads to no object is reported once, not at each of the three updates, and the
  // other curves go on working.
  EXPECT_EQ(log().count("cannot bind 'Missing'", LogType::Warning), 1) << log().dump();
}

TEST_F(AnimTest, OverrideControllerPlaysTheReplacementClip) {
  auto base = emergeController();
  auto longer = clip("EmergeSlow", 2.0f);
  auto over = std::make_shared<AnimOverrideController>(base);
  // The replacement is registered under the original clip, here that of Emerge, the second state.
  over->setOverride(base->states[1].clip, longer);
  Rig rig = makeRig(over);
  rig.machine->setTrigger("emerge");
  rig.machine->update(0.0f);
  EXPECT_FLOAT_EQ(rig.machine->currentState().length, 2.0f);
  // A null replacement brings the original clip back, and the running state shows its length of
  // 0.5 without an update.
  over->setOverride(base->states[1].clip, nullptr);
  EXPECT_FLOAT_EQ(rig.machine->currentState().length, 0.5f);
}

TEST_F(AnimTest, SwappingTheControllerInsideAnEventStopsTheOldStatesEvents) {
  auto c = clip("Two", 1.0f);
  c->events.push_back({0.1f, "Finished", {}});
  // Both events lie at the same time and are sent in the order they were added, so "Ping" is still
  // due when "Finished" swaps the controller.
  c->events.push_back({0.1f, "Ping", {}});
  Rig rig = makeRig(emergeController(c));
  auto other = emergeController();
  rig.receiver->onFinished = [&] { rig.machine->setController(other); };
  rig.machine->setTrigger("emerge");
  rig.machine->update(0.0f);
  rig.machine->update(0.2f);
  EXPECT_EQ(rig.receiver->count("Finished"), 1);
  EXPECT_EQ(rig.receiver->count("Ping"), 0);
  EXPECT_EQ(rig.machine->controller(), other);
  // The new controller starts in its own first state, and the trigger set for the old one does not
  // carry over.
  EXPECT_TRUE(rig.machine->isInState("Idle"));
}

TEST_F(AnimTest, WithoutControllerNothingHappens) {
  auto& m = SceneObject::create("Empty").addComponent<AnimStateMachine>();
  m.update(1.0f);
  step(2);
  // Updates and frames without a controller are accepted, and the current state then has an empty
  // name.
  EXPECT_EQ(m.currentState().name, "");
}

}  // namespace
