/*
 * Plays a one-second timeline against a scene object and checks what the player does to it:
 * activation, an animated value, signals, clock modes and state changes. Most tests call make(),
 * which builds a deck carrying the player and a prop carrying a receiver, then binds each timeline
 * track to one of the two prop-side objects. The player is put in manual mode, so its time moves
 * only through advance() and setTime() until a test picks another clock. Expected numbers follow
 * from doorTimeline(), so a change to its clip times or curve shifts the assertions throughout.
 */
#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "engine/loop/time.h"
#include "engine/scene/instantiate.h"

namespace {

using namespace engine;
using animtest::AnimTest;
using animtest::clip;
using animtest::Receiver;

// Everything a test needs to drive one player and observe it. The scene object, player and
// receiver are plain pointers that this struct does not delete, while the timeline is shared with
// the test. The counters stay at zero unless count() is called.
struct Stage {
  SceneObject* deck;
  TimelinePlayer* player;
  SceneObject* prop;
  Receiver* receiver;
  std::shared_ptr<Timeline> timeline;
  int stops = 0;
  int plays = 0;
};

// Times are in seconds on the timeline. A duration of 0 makes a point in time, which is how the
// signal clips are built.
TimelineClip span(double start, double duration) {
  TimelineClip c;
  c.start = start;
  c.duration = duration;
  return c;
}

// A 1 s timeline: "Door" active 0.2..0.6, "Cue" signal at 0.5, "Pose" animation over 0..1.
std::shared_ptr<Timeline> doorTimeline() {
  auto t = std::make_shared<Timeline>();
  t->name = "Door";
  // The order of the addTrack calls matters: outputs() lists tracks in this order, and tests
  // address Door as outs[0] and Pose as outs[2].
  t->addTrack("Door", TrackKind::Activation).clips.push_back(span(0.2, 0.4));
  TimelineClip cue = span(0.5, 0.0);
  cue.message = "Ping";
  cue.argument = 7;
  t->addTrack("Cue", TrackKind::Signal).clips.push_back(cue);
  auto pose = clip("Pose", 1.0f);
  // The curve runs from 0 at 0 s to 100 at 1 s, so the receiver's value is 100 times the timeline
  // time: 10 at 0.1 s, 25 at 0.25 s. Tests read the evaluated time from it.
  pose->curves.push_back({"", "AnimReceiver", "value", AnimationCurve::linear(0, 0, 1, 100)});
  TimelineClip anim = span(0.0, 1.0);
  anim.animation = pose;
  t->addTrack("Pose", TrackKind::Animation, &typeOf<Receiver>()).clips.push_back(anim);
  return t;
}

class TimelineTest : public AnimTest {
 protected:
  Stage make(TimelineWrap wrap = TimelineWrap::None) {
    Stage s;
    s.deck = &SceneObject::create("Deck");
    s.player = &s.deck->addComponent<TimelinePlayer>();
    // Manual keeps frame steps from adding time of their own, so advance() amounts can be summed
    // exactly.
    s.player->timeUpdate = TimelineTimeUpdate::Manual;
    s.player->wrap = wrap;
    s.prop = &SceneObject::create("Prop");
    s.receiver = &s.prop->addComponent<Receiver>();
    s.timeline = doorTimeline();
    s.player->setTimeline(s.timeline);
    // The animation track targets the Receiver component, as its declared type asks, while the
    // activation and signal tracks take the object that holds it. The cast gives both branches of
    // the conditional a common pointer type.
    for (const auto& out : s.player->outputs())
      s.player->setBinding(out.sourceTrack, out.name == "Pose" ? static_cast<Object*>(s.receiver) : s.prop);
    return s;
  }
  // The callbacks keep a reference to the Stage, so pass the test's own variable and keep it alive
  // while the player can still raise events. Call this before play(), or the first played event is
  // missed.
  void count(Stage& s) {
    s.player->stopped.add([&s](TimelinePlayer&) { ++s.stops; });
    s.player->played.add([&s](TimelinePlayer&) { ++s.plays; });
  }
};

TEST_F(TimelineTest, OutputsNameTheirTracksAndTargetTypes) {
  Stage s = make();
  const auto outs = s.player->outputs();
  ASSERT_EQ(outs.size(), 3u);
  EXPECT_EQ(outs[0].name, "Door");
  EXPECT_EQ(outs[0].targetType, &typeOf<SceneObject>());
  EXPECT_EQ(outs[2].targetType, &typeOf<Receiver>());
  EXPECT_EQ(s.player->binding(outs[0].sourceTrack), s.prop);
  EXPECT_EQ(s.player->binding(outs[2].sourceTrack), s.receiver);
  // Binding null clears the entry, and it then reads back as null.
  s.player->setBinding(outs[0].sourceTrack, nullptr);
  EXPECT_EQ(s.player->binding(outs[0].sourceTrack), nullptr);
  // The Pose clip ends last, at 1.0 s, and sets the length. Door ends at 0.6 and the cue at 0.5.
  EXPECT_DOUBLE_EQ(s.timeline->duration(), 1.0);
  // An animation track added without a target type falls back to AnimStateMachine.
  EXPECT_EQ(Timeline().addTrack("Anim", TrackKind::Animation).targetType, &typeOf<AnimStateMachine>());
}

TEST_F(TimelineTest, PlaybackDrivesActivationAnimationAndSignals) {
  Stage s = make();
  s.player->play();
  s.player->advance(0.1);
  // At 0.1 s the Door clip has not begun, and the activation track actively switches the prop off
  // outside its clip.
  EXPECT_FALSE(s.prop->activeSelf());
  EXPECT_NEAR(s.receiver->value, 10.0f, 1e-3f);
  s.player->advance(0.2);  // 0.3
  EXPECT_TRUE(s.prop->activeSelf());
  EXPECT_EQ(s.receiver->count("Ping"), 0);
  s.player->advance(0.25);  // 0.55: the cue passed
  ASSERT_EQ(s.receiver->count("Ping"), 1);
  EXPECT_EQ(std::any_cast<int>(s.receiver->args[0]), 7);
  // Door ended at 0.6, so the prop goes off again. The cue lies before this step's range of 0.55
  // to 0.65 and must not be sent a second time.
  s.player->advance(0.1);  // 0.65
  EXPECT_FALSE(s.prop->activeSelf());
  EXPECT_EQ(s.receiver->count("Ping"), 1);
}

TEST_F(TimelineTest, WrapModesAtTheEnd) {
  struct Case {
    TimelineWrap wrap;
    TimelinePlayState after;
    double time;
    int stops;
  };
  // The steps below add up to 1.25 s on a 1 s timeline. None stops and rewinds to 0, Hold stays at
  // 1.0 and still counts as playing, and Loop carries the excess over to 0.25 without raising
  // stopped.
  const Case cases[] = {
      {TimelineWrap::None, TimelinePlayState::Stopped, 0.0, 1},
      {TimelineWrap::Hold, TimelinePlayState::Playing, 1.0, 0},
      {TimelineWrap::Loop, TimelinePlayState::Playing, 0.25, 0},
  };
  for (const Case& k : cases) {
    Stage s = make(k.wrap);
    count(s);
    s.player->play();
    s.player->advance(0.75);
    s.player->advance(0.5);
    EXPECT_EQ(s.player->state(), k.after) << static_cast<int>(k.wrap);
    EXPECT_NEAR(s.player->time(), k.time, 1e-9) << static_cast<int>(k.wrap);
    EXPECT_EQ(s.stops, k.stops) << static_cast<int>(k.wrap);
    // With None the time already reads 0 here, yet the value is 100: the end is evaluated before
    // the rewind, and the rewind does not pose the target again.
    EXPECT_NEAR(s.receiver->value, k.wrap == TimelineWrap::Loop ? 25.0f : 100.0f, 1e-3f);  // end pose kept
    s.player->advance(1.0);
    EXPECT_EQ(s.stops, k.stops) << "stopped is raised once";
  }
}

TEST_F(TimelineTest, LoopSendsTheSignalEveryCycle) {
  Stage s = make(TimelineWrap::Loop);
  s.player->play();
  // The cue falls at 0.5, 1.5 and 2.5 s of total time. The steps of 0.3 never land on it, so it
  // has to be found between the old and the new time, across the wrap as well.
  for (int i = 0; i < 10; ++i) s.player->advance(0.3);  // 3 s
  EXPECT_EQ(s.receiver->count("Ping"), 3);
}

TEST_F(TimelineTest, StopRaisesStoppedOnlyWhenRunning) {
  Stage s = make();
  count(s);
  // A player that was never started has nothing to stop, so no event is raised.
  s.player->stop();
  EXPECT_EQ(s.stops, 0);
  s.player->play();
  s.player->advance(0.3);
  s.player->pause();
  s.player->advance(0.3);
  EXPECT_NEAR(s.player->time(), 0.3, 1e-9) << "paused players do not advance";
  // Stopping from the paused state still counts as ending a run: the event is raised once and the
  // time goes back to 0.
  s.player->stop();
  EXPECT_EQ(s.stops, 1);
  EXPECT_EQ(s.plays, 1);
  EXPECT_DOUBLE_EQ(s.player->time(), 0.0);
  EXPECT_EQ(s.player->state(), TimelinePlayState::Stopped);
}

TEST_F(TimelineTest, JumpingPastASignalDoesNotSendIt) {
  Stage s = make();
  s.player->play();
  // The jump from 0 to 0.7 crosses the cue at 0.5. Only the range covered by advance(), here 0.7
  // to 0.8, is searched for signals.
  s.player->setTime(0.7);
  s.player->advance(0.1);
  EXPECT_EQ(s.receiver->count("Ping"), 0);
  // A signal at the start time is sent by the first step after play.
  auto t = std::make_shared<Timeline>();
  TimelineClip atZero = span(0.0, 0.0);
  atZero.message = "Ping";
  t->addTrack("Cue", TrackKind::Signal).clips.push_back(atZero);
  // The only clip has no length, so the timeline is given one explicitly.
  t->fixedDuration = 1.0;
  s.player->stop();
  s.player->setTimeline(t);
  s.player->setBinding(t->findTrack("Cue"), s.prop);
  s.prop->setActive(true);  // the door track left it off
  s.player->play();
  // Even a step of zero length sends a signal that sits exactly on the start time.
  s.player->advance(0.0);
  EXPECT_EQ(s.receiver->count("Ping"), 1);
}

TEST_F(TimelineTest, RootSpeedSurvivesPlayButNotAFreshGraph) {
  Stage s = make(TimelineWrap::Hold);
  // The speed belongs to the graph, so a graph must exist before setSpeed() for play() to pick it
  // up. A rebuilt graph starts at 1 again, as does the one play() makes after stop().
  s.player->rebuildGraph();
  s.player->setSpeed(2.0);
  s.player->play();
  EXPECT_DOUBLE_EQ(s.player->speed(), 2.0);
  // 0.1 s at speed 2 moves the timeline by 0.2 s.
  s.player->advance(0.1);
  EXPECT_NEAR(s.player->time(), 0.2, 1e-9);
  s.player->rebuildGraph();
  EXPECT_DOUBLE_EQ(s.player->speed(), 1.0);
  s.player->setSpeed(3.0);
  s.player->stop();
  s.player->play();
  EXPECT_DOUBLE_EQ(s.player->speed(), 1.0) << "stop drops the graph";
}

TEST_F(TimelineTest, TimeUpdateModesFollowTheirClock) {
  Stage s = make(TimelineWrap::Hold);
  s.player->play();
  // The mode is changed on a running player, and each change takes effect from the next step on.
  s.player->timeUpdate = TimelineTimeUpdate::Manual;
  step(6);
  EXPECT_DOUBLE_EQ(s.player->time(), 0.0);
  Time::setTimeScale(0.0f);
  s.player->timeUpdate = TimelineTimeUpdate::Scaled;
  step(6);
  EXPECT_DOUBLE_EQ(s.player->time(), 0.0);
  s.player->timeUpdate = TimelineTimeUpdate::Unscaled;
  step(6);
  // With the time scale at 0 the scaled clock stood still, whereas six unscaled frames of about
  // 1/60 s add up to 0.1 s.
  EXPECT_NEAR(s.player->time(), 0.1, 1e-3);
}

TEST_F(TimelineTest, PlayOnCreateStartsWhenTheObjectFirstActivates) {
  auto& deck = SceneObject::create("Deck");
  // The object is switched off before the player is added, so that the timeline can be set before
  // the first activation triggers the start.
  deck.setActive(false);
  auto& p = deck.addComponent<TimelinePlayer>();
  p.setTimeline(doorTimeline());
  EXPECT_EQ(p.state(), TimelinePlayState::Stopped);
  deck.setActive(true);
  EXPECT_EQ(p.state(), TimelinePlayState::Playing);

  auto& quiet = SceneObject::create("Quiet");
  quiet.setActive(false);
  auto& q = quiet.addComponent<TimelinePlayer>();
  q.playOnCreate = false;
  q.setTimeline(doorTimeline());
  quiet.setActive(true);
  EXPECT_EQ(q.state(), TimelinePlayState::Stopped);
}

TEST_F(TimelineTest, LastFramePoseViaPausedRequestedEvaluation) {
  Stage s = make();
  s.player->play();
  s.player->setTime(s.player->duration());
  s.player->pause();
  s.player->requestEvaluate();
  // Neither setTime() nor requestEvaluate() poses the target at once. The request waits for the
  // next frame step, which serves it although the player is paused and in manual mode.
  EXPECT_FLOAT_EQ(s.receiver->value, 0.0f);
  step(1);
  EXPECT_NEAR(s.receiver->value, 100.0f, 1e-3f);
  EXPECT_EQ(s.player->state(), TimelinePlayState::Paused);
}

TEST_F(TimelineTest, DestroyedBindingsReadAsNoneAndAreSkipped) {
  Stage s = make();
  const TimelineTrack* door = s.timeline->findTrack("Door");
  // This also takes the receiver with it, so s.prop and s.receiver dangle from here on and must
  // not be used.
  destroyImmediate(*s.prop);
  EXPECT_EQ(s.player->binding(door), nullptr);
  s.player->play();
  s.player->advance(0.3);  // nothing to drive, nothing breaks
  EXPECT_EQ(s.player->state(), TimelinePlayState::Playing);
}

TEST_F(TimelineTest, PlayWithoutTimelineWarns) {
  auto& p = SceneObject::create("Deck").addComponent<TimelinePlayer>();
  // Playing without a timeline leaves the state at Stopped and logs a warning.
  p.play();
  EXPECT_EQ(p.state(), TimelinePlayState::Stopped);
  EXPECT_TRUE(log().contains("TimelinePlayer has no timeline to play.", LogType::Warning));
}

}  // namespace
