/*
 * Checks where hearing and the agents run inside a physics step, and that a listener finds its
 * target when nothing but the stepper drives the system. Two journal services with orders 30 and
 * 50 enclose the stimulus system at 31 and the agent handler at 32. A source is then moved from
 * out of range into range between steps.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tactics/stimulus/audio_stimulus_source.h"
#include "tactics/stimulus/stimulus_agent.h"
#include "tactics/stimulus/stimulus_agent_handler.h"
#include "tactics/stimulus/stimulus_listener.h"
#include "tactics/stimulus/stimulus_system.h"
#include "tactics/tactics_types.h"
#include "tests/simulation/support/simulation_test.h"

namespace {

using namespace Morn::StimulusSystem;
using simtest::PhysicsStepper;

class StimulusSteppingTest : public simtest::SimulationTest {
 protected:
  void SetUp() override {
    SimulationTest::SetUp();
    registerTacticsTypes(app().types());
  }
};

TEST_F(StimulusSteppingTest, HearingRunsBeforeTheAgentsInsideEachStep) {
  makeLevel();
  auto& system = engine::SceneObject::create("Stimuli").addComponent<StimulusSystem>();
  auto& agents = engine::SceneObject::create("Agents").addComponent<StimulusAgentHandler>();
  std::vector<std::string> journal;
  simtest::JournalService waitAreas("waitAreas", 30, &journal), melee("melee", 50, &journal);
  PhysicsStepper::registerConsistentService(&waitAreas);
  PhysicsStepper::registerConsistentService(&melee);

  // Held by reference, so the removal of the system at the end of the test shows up in the same
  // list.
  const auto& services = stepper->consistentServices();
  // Gives the position in running order; a service that is not in the list gets the list's size.
  auto at = [&](const Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsService* s) {
    return std::find(services.begin(), services.end(), s) - services.begin();
  };
  EXPECT_LT(at(&waitAreas), at(&system));
  EXPECT_LT(at(&system), at(&agents));
  EXPECT_LT(at(&agents), at(&melee));
  EXPECT_EQ(system.order(), 31);
  EXPECT_EQ(agents.order(), 32);

  engine::SceneObject& ears = engine::SceneObject::create("Ears");
  // Inactive until the observed kinds are set, because a listener joins the groups of its kinds
  // when it becomes active.
  ears.setActive(false);
  auto& listener = ears.addComponent<AudioStimulusListener>();
  listener._observedSources = {StimulusSource::Human};
  ears.setActive(true);
  engine::SceneObject& noise = engine::SceneObject::create("Noise");
  noise.transform().setPosition(engine::Vec3(0.5f, 3.0f, 0.0f));
  auto& source = noise.addComponent<AudioStimulus_Source>();

  setState("SimulateMode");
  ASSERT_TRUE(runUntilStepping());
  step(3);
  EXPECT_EQ(listener.targetSource(), nullptr) << "radius 1 does not reach 3 units";
  // The distance to the ears at the origin falls from about 3.04 to about 0.71, which is inside
  // the radius of 1.
  noise.transform().setPosition(engine::Vec3(0.5f, 0.5f, 0.0f));
  step(2);
  EXPECT_EQ(listener.targetSource(), &source);
  EXPECT_GT(source.step(), 0);

  system.setEnabled(false);
  EXPECT_EQ(std::find(services.begin(), services.end(), &system), services.end());
  // The journals are locals of this test, so the stepper has to let go of them before they go out
  // of scope.
  PhysicsStepper::unRegisterConsistentService(&waitAreas);
  PhysicsStepper::unRegisterConsistentService(&melee);
}

}  // namespace
