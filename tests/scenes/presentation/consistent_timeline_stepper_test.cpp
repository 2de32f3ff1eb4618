// A timeline stepped by the simulation: it follows the steps from the step it started at,
// holds or wraps at its end, pauses and resumes, shows a set step at once, and a restored
// snapshot gives back its recorded pose.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/timeline.h"
#include "engine/anim/timeline_player.h"
#include "scenes/presentation/consistent_timeline_stepper.h"
#include "simulation/snapshots/component_snapshot_system.h"
#include "tests/simulation/support/simulation_test.h"

namespace {

using simtest::PhysicsStepper;
using Vt::GameSDK::ConsistentTimelineStepper;
using Vt::Snapshots::ComponentSnapshotSystem;

// A prop with a timeline player, a stepper and a door bound to an activation track is run against
// the simulation's step counter. The fixture builds the one-second timeline once and each prop
// plays it, except the one that asks for an empty timeline. Tests compare the stepper's own count
// with the global counter, then check the player's time and the door, which show whether the pose
// was really evaluated. A run has to be started with startRun() before simulate() can advance
// anything.
class ConsistentTimelineStepperTest : public simtest::SimulationTest {
 protected:
  void SetUp() override {
    SimulationTest::SetUp();
    app().types().add<ConsistentTimelineStepper>();
    makeLevel();
    // One second; the door is on during [0.5, 1.0).
    auto t = std::make_shared<engine::Timeline>();
    // At 0.02 s a step this is 50 steps, and the door's clip covers steps 25 to 49.
    t->fixedDuration = 1.0;
    // The track belongs to the timeline. The pointer stays usable because the fixture keeps the
    // timeline alive, and setBinding needs it later to find the door.
    track = &t->addTrack("Door", engine::TrackKind::Activation);
    engine::TimelineClip clip;
    clip.start = 0.5;
    clip.duration = 0.5;
    track->clips.push_back(clip);
    timeline = t;
  }
  void TearDown() override {
    // Snapshots are held statically, outside the scene. They are dropped before the base class
    // takes the level down, so none is left for the next test.
    ComponentSnapshotSystem::clearSnapshots();
    SimulationTest::TearDown();
  }

  // Each call points the door member at the new prop's door, so a test with several props sees the
  // latest one.
  ConsistentTimelineStepper& makeTimeline(bool startStepping, engine::TimelineWrap wrap = engine::TimelineWrap::Hold,
                                          bool empty = false) {
    engine::SceneObject& o = engine::SceneObject::create("Prop");
    // The prop is activated last because the stepper reads startStepping when it is enabled, and
    // the player must have its timeline and binding by then.
    o.setActive(false);
    door = &engine::SceneObject::create("Door", &o.transform());
    door->setActive(false);
    auto& player = o.addComponent<engine::TimelinePlayer>();
    // The player must not start by itself, otherwise isPlaying() would say nothing about the
    // stepper.
    player.playOnCreate = false;
    player.wrap = wrap;
    if (!empty) {
      player.setTimeline(timeline);
      player.setBinding(track, door);
    } else {
      player.setTimeline(std::make_shared<engine::Timeline>());
    }
    auto& s = o.addComponent<ConsistentTimelineStepper>();
    s.startStepping = startStepping;
    o.setActive(true);
    return s;
  }
  // Runs the simulation until the stepper has made `steps` more steps.
  void simulate(int steps) {
    // The wait counts physics steps and not frames. The bound of steps + 20 makes a simulation
    // that stands still fail instead of waiting forever.
    const int32_t until = PhysicsStepper::step() + steps;
    ASSERT_TRUE(app().stepUntil([&] { return PhysicsStepper::step() >= until; }, steps + 20));
  }
  void startRun() {
    setState("SimulateMode");
    ASSERT_TRUE(runUntilStepping());
  }

  std::shared_ptr<const engine::Timeline> timeline;
  engine::TimelineTrack* track = nullptr;
  engine::SceneObject* door = nullptr;
};

TEST_F(ConsistentTimelineStepperTest, FollowsTheStepsFromItsStartAndIgnoresTheFrameClock) {
  ConsistentTimelineStepper& idle = makeTimeline(false);
  EXPECT_EQ(idle.player()->timeUpdate, engine::TimelineTimeUpdate::Manual) << "only the simulation moves it";
  startRun();
  simulate(10);
  EXPECT_FALSE(idle.Stepping());
  EXPECT_EQ(idle.Step(), 0);
  EXPECT_EQ(idle.player()->time(), 0.0);

  idle.setStepping(true);
  // No frame runs between setStepping and this read, so both see the same counter.
  const int32_t started = PhysicsStepper::step();
  EXPECT_EQ(idle.StartStep(), started);
  EXPECT_TRUE(idle.player()->isPlaying());
  simulate(30);
  // After 30 steps the counter is 30 past the start, so the stepper is at 29, which is 29 * 0.02 =
  // 0.58 s.
  EXPECT_EQ(idle.Step(), PhysicsStepper::step() - 1 - started) << "the step after the last physics step";
  EXPECT_NEAR(idle.player()->time(), idle.Step() * 0.02, 1e-6);
  EXPECT_TRUE(door->activeSelf()) << "0.58 s: inside the door's clip";

  // Paused: the steps go on, the timeline does not.
  idle.setStepping(false);
  const int32_t held = idle.Step();
  simulate(5);
  EXPECT_EQ(idle.Step(), held);
  EXPECT_FALSE(idle.player()->isPlaying());
  // Resumed: it restarts counting from the current step.
  idle.setStepping(true);
  EXPECT_EQ(idle.StartStep(), PhysicsStepper::step());
  simulate(3);
  // Three steps after the restart give 3 - 1 = 2. The 29 steps from before the pause are not
  // carried over.
  EXPECT_EQ(idle.Step(), 2);
  idle.setStepping(true);
  EXPECT_EQ(idle.StartStep(), PhysicsStepper::step() - 3) << "the same value changes nothing";
}

TEST_F(ConsistentTimelineStepperTest, SetStepShowsThePoseHeldOrWrappedAtTheEnd) {
  // Step 200 is 4.0 s and is held at 1.0, where the door is off because the clip's end is
  // exclusive. None stops at the end too: step 75 is 1.5 s and gives 1.0. Loop takes the
  // remainder, so step 60 (1.2 s) shows 0.2 and step 80 (1.6 s) shows 0.6.
  const struct {
    engine::TimelineWrap wrap;
    int32_t step;
    double time;
    bool doorOn;
  } cases[] = {
      {engine::TimelineWrap::Hold, 10, 0.2, false}, {engine::TimelineWrap::Hold, 30, 0.6, true},
      {engine::TimelineWrap::Hold, 200, 1.0, false}, {engine::TimelineWrap::None, 75, 1.0, false},
      {engine::TimelineWrap::Loop, 60, 0.2, false},  {engine::TimelineWrap::Loop, 80, 0.6, true},
  };
  for (const auto& c : cases) {
    ConsistentTimelineStepper& s = makeTimeline(false, c.wrap);
    // No run is going here, so the pose can only come from setStep itself.
    s.setStep(c.step);
    EXPECT_EQ(s.Step(), c.step);
    EXPECT_NEAR(s.player()->time(), c.time, 1e-5) << static_cast<int>(c.wrap) << " " << c.step;
    EXPECT_EQ(door->activeSelf(), c.doorOn) << "evaluated at once: " << c.step;
    EXPECT_FALSE(s.Stepping()) << "back to paused";
    EXPECT_FALSE(s.player()->isPlaying());
    engine::destroyImmediate(s.sceneObject());
  }
  // The length is zero, so there is no remainder to take. The time has to stay exactly 0.0, and a
  // NaN would fail the comparison.
  ConsistentTimelineStepper& empty = makeTimeline(false, engine::TimelineWrap::Loop, true);
  empty.setStep(12);
  EXPECT_EQ(empty.player()->time(), 0.0) << "an empty looping timeline has nothing to wrap";
}

TEST_F(ConsistentTimelineStepperTest, SnapshotZeroGivesBackTheRecordedPose) {
  ConsistentTimelineStepper& s = makeTimeline(true);
  EXPECT_TRUE(s.Stepping()) << "steps from enable on";
  // Step 5 is 0.1 s, before the door's clip, so the recorded pose has the door off.
  s.setStep(5);
  ComponentSnapshotSystem::createSnapshot(0);
  startRun();
  simulate(40);
  ASSERT_GT(s.Step(), 30);
  EXPECT_TRUE(door->activeSelf());
  // Stepping is switched off before the restore, so the flag, the step, the time and the door all
  // differ from the snapshot and each has to be brought back.
  s.setStepping(false);

  ComponentSnapshotSystem::restoreSnapshot(0, true);
  EXPECT_TRUE(s.Stepping());
  EXPECT_EQ(s.Step(), 5);
  EXPECT_NEAR(s.player()->time(), 0.1, 1e-6);
  EXPECT_FALSE(door->activeSelf()) << "the recorded pose";
}

}  // namespace
