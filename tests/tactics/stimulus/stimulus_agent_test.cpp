/*
 * Checks how an agent chooses one target from several senses and turns its humanoid towards the
 * steering goal. The listeners are real, but their results are written by hand through sense(), so
 * that strengths and reach are exact. A step then refreshes the stimulus objects and lets the
 * handler run the agent against a fake humanoid. The tests read back the chosen target, its
 * strength and last perceived x, the number of alerts and the facing.
 */
#include "tactics/stimulus/stimulus_agent.h"

#include <gtest/gtest.h>

#include "tactics/stimulus/stimulus_agent_handler.h"
#include "tests/tactics/support/perception_test.h"

namespace {

using namespace perceptiontest;

// Holds plain values that a test sets before a step. The agent's decision to turn comes back
// through setFlipped(), so facingLeft serves as both input and result.
struct FakeHumanoid : IStimulusHumanoid {
  bool steerable = true;
  engine::Vec2 velocity;
  float x = 0.0f;
  float steerTo = 0.0f;
  bool facingLeft = false;
  bool canFollowStimuli() const override { return steerable; }
  engine::Vec2 groundRelativeVelocity() const override { return velocity; }
  float bottomBodyX() const override { return x; }
  float steeringTargetX() const override { return steerTo; }
  bool flipped() const override { return facingLeft; }
  void setFlipped(bool f) override { facingLeft = f; }
};

class StimulusAgentTest : public PerceptionTest {
 protected:
  void SetUp() override {
    PerceptionTest::SetUp();
    handler = &engine::SceneObject::create("Agents").addComponent<StimulusAgentHandler>();
    engine::SceneObject& o = engine::SceneObject::create("Zombie");
    agent = &o.addComponent<StimulusAgent>();
    agent->humanoid = &humanoid;
    agent->Alerted.add([this] { ++alerts; });
    first = &ears({0, 0});
    second = &ears({0, 0});
    // List order matters, because equal strengths are decided in favour of the later entry.
    agent->_listeners = {first, second};
    a = &sound({4, 0}, 10.0f);
    b = &sound({-7, 0}, 10.0f);
  }
  static void sense(AStimulusListener& l, AStimulusSource* target, float base, bool inReach) {
    l.setTargetSource(target);
    l.TargetBaseValue = base;
    l.InReach = inReach;
  }
  // Prepares the stimulus objects without running the senses. A full evaluation would recompute
  // what sense() wrote and undo the test's setup.
  void step() {
    for (AStimulusBase* base : system->allBases()) base->beforeStimulusSteps();
    handler->handle();
  }

  FakeHumanoid humanoid;
  StimulusAgentHandler* handler = nullptr;
  StimulusAgent* agent = nullptr;
  AStimulusListener* first = nullptr;
  AStimulusListener* second = nullptr;
  AudioStimulus_Source* a = nullptr;
  AudioStimulus_Source* b = nullptr;
  int alerts = 0;
};

TEST_F(StimulusAgentTest, TheStrongestSenseInReachWinsTiesGoToTheLaterSense) {
  ASSERT_EQ(handler->stimulusAgents().size(), 1u);
  sense(*first, a, 0.5f, true);
  sense(*second, b, 0.5f, true);
  step();
  EXPECT_EQ(agent->stimuliTarget(), b);
  EXPECT_EQ(alerts, 1);
  EXPECT_FLOAT_EQ(agent->StimuliTargetStrength, 0.5f);
  EXPECT_FLOAT_EQ(agent->TargetLastInReachPositionX, -7.0f);

  // 0.6 against 0.5 now favours the first sense. The target changes from b to a, which raises the
  // second alert.
  first->TargetBaseValue = 0.6f;
  step();
  EXPECT_EQ(agent->stimuliTarget(), a);
  EXPECT_EQ(alerts, 2);
}

TEST_F(StimulusAgentTest, ATargetOutOfReachIsKeptWhereItWasLastPerceived) {
  sense(*first, a, 0.5f, true);
  step();
  // The source really moves, but with reach lost the agent keeps the x of 4 from the step before.
  moveTo(*a, {9, 0});
  first->InReach = false;
  step();
  EXPECT_EQ(agent->stimuliTarget(), a);
  EXPECT_EQ(alerts, 1);
  EXPECT_FLOAT_EQ(agent->TargetLastInReachPositionX, 4.0f);

  first->setTargetSource(nullptr);
  step();
  EXPECT_EQ(agent->stimuliTarget(), nullptr);
}

TEST_F(StimulusAgentTest, TheSameSourceFromAnotherSenseRaisesNoAlertButFollowsThatSense) {
  sense(*first, a, 0.5f, true);
  step();
  // The first sense still holds the source but out of reach, so the second one supplies the
  // strength of 0.8 and the fresh x of 5. An alert marks a change of source, not of sense.
  sense(*first, a, 0.5f, false);
  sense(*second, a, 0.8f, true);
  moveTo(*a, {5, 0});
  step();
  EXPECT_EQ(alerts, 1);
  EXPECT_FLOAT_EQ(agent->StimuliTargetStrength, 0.8f);
  EXPECT_FLOAT_EQ(agent->TargetLastInReachPositionX, 5.0f);
}

TEST_F(StimulusAgentTest, AHumanoidThatCannotFollowKeepsTargetAndFacing) {
  sense(*first, a, 0.5f, true);
  step();
  ASSERT_EQ(agent->stimuliTarget(), a);
  // Ragdolled, climbing or attacking: nothing changes, not even when the senses lose the target.
  humanoid.steerable = false;
  // A goal at -10 and a stronger source in the second sense would normally cause a turn and a new
  // target, so unchanged values show that the agent was held back.
  humanoid.steerTo = -10.0f;
  sense(*first, nullptr, 0.0f, false);
  sense(*second, b, 0.9f, true);
  step();
  EXPECT_EQ(agent->stimuliTarget(), a);
  EXPECT_EQ(alerts, 1);
  EXPECT_FALSE(humanoid.facingLeft);
}

TEST_F(StimulusAgentTest, TurningFollowsTheSteeringTargetOnlyWhenSlow) {
  struct Case {
    const char* name;
    bool facingLeft;
    float steerTo;
    engine::Vec2 velocity;
    bool expectLeft;
  };
  // A turn needs a goal clearly on the other side, since an offset of 0.005 is ignored, and a
  // speed of at most 1: 1.0 still turns, 1.5 does not.
  const Case cases[] = {
      {"behind while facing right", false, -3.0f, {0, 0}, true},
      {"ahead while facing left", true, 3.0f, {0, 0}, false},
      {"within epsilon", false, -0.005f, {0, 0}, false},
      {"too fast to turn", false, -3.0f, {1.5f, 0}, false},
      {"exactly at the threshold turns", false, -3.0f, {1.0f, 0}, true},
  };
  sense(*first, a, 0.5f, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Facing is reset for each case, because the previous step may have flipped it.
    humanoid.facingLeft = c.facingLeft;
    humanoid.steerTo = c.steerTo;
    humanoid.velocity = c.velocity;
    step();
    EXPECT_EQ(humanoid.facingLeft, c.expectLeft);
  }
}

}  // namespace
