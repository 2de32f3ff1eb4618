// The state-machine and timeline animators driven by a visibility.
#include "framework/ui/visibility/visibility_animator.h"

#include <gtest/gtest.h>

#include "engine/anim/anim_state_machine.h"
#include "engine/anim/timeline_player.h"
#include "engine/scene/messages.h"
#include "framework/ui/visibility/visibility_animator_timeline.h"
#include "tests/framework/ui/visibility/visibility_test_support.h"

namespace vistest {
namespace {

// Builds the smallest controller that can react to `trigger`: one transition leads from Idle to
// `state`, and nothing leads back. Once the trigger has fired, `isInState(state)` therefore stays
// a dependable check for the rest of the test.
std::shared_ptr<engine::AnimController> controllerWith(const std::string& trigger, const std::string& state) {
  auto c = std::make_shared<engine::AnimController>();
  c->parameters.push_back({trigger, engine::AnimParamType::Trigger});
  c->states.push_back({"Idle", nullptr});
  c->states.push_back({state, nullptr});
  engine::AnimTransition t;
  t.from = "Idle";
  t.to = state;
  t.conditions.push_back({engine::AnimConditionMode::If, trigger});
  c->transitions.push_back(t);
  return c;
}

class AnimatorTest : public VisibilityTest {
 protected:
  // Leaves the object inactive, so a test can assign the controller before the animator wakes. The
  // caller must activate the object itself. The machine is added before the animator and kept in
  // `machine` for the checks.
  template <class A>
  A& animatorWithMachine(const std::string& name) {
    engine::SceneObject& o = engine::SceneObject::create(name);
    o.setActive(false);
    machine = &o.addComponent<engine::AnimStateMachine>();
    A& a = o.addComponent<A>();
    return a;
  }
  engine::AnimStateMachine* machine = nullptr;
};

TEST_F(AnimatorTest, EmergeFiresItsTriggerAtOnceAndEndsByTheClipMessage) {
  auto& emerge = animatorWithMachine<EmergeVisibilityAnimator>("emerge");
  emerge.controller = controllerWith("emerge", "Shown");
  emerge.sceneObject().setActive(true);
  auto& v = makeVisibility();
  v.emergeAnimation = &emerge;
  activate(v);
  step();
  v.request(true);
  EXPECT_EQ(shown(), "11");
  EXPECT_TRUE(machine->isInState("Shown"));
  EXPECT_TRUE(emerge.playing());
  EXPECT_EQ(FpsCounter::open(), 1);
  // Three frames pass without ending the step, because only the finish message below does that.
  step(3);
  EXPECT_EQ(emerge.syncState(), SyncState::Sync);
  engine::sendMessage(emerge.sceneObject(), "EmergeAnimationFinished");
  // The message clears `playing` and the high-frame-rate request at once, while the sync step
  // needs one more frame to reach Done.
  EXPECT_FALSE(emerge.playing());
  EXPECT_EQ(FpsCounter::open(), 0);
  step();
  EXPECT_EQ(emerge.syncState(), SyncState::Done);
}

TEST_F(AnimatorTest, VanishKeepsChildrenUntilItsClipEnds) {
  auto& vanish = animatorWithMachine<VanishVisibilityAnimator>("vanish");
  vanish.controller = controllerWith("vanish", "Hidden");
  vanish.sceneObject().setActive(true);
  auto& v = makeVisibility();
  v.vanishAnimation = &vanish;
  v.wanted = true;
  activate(v);
  step();
  v.request(false);
  EXPECT_TRUE(machine->isInState("Hidden"));
  step(2);
  EXPECT_EQ(shown(), "11");
  // Calls the handler directly instead of sending a message. The children are hidden inside this
  // call, with no frame in between.
  vanish.vanishAnimationFinished();
  EXPECT_EQ(shown(), "00");
}

TEST_F(AnimatorTest, MissingControllerFinishesAtOnceWithoutHighFrameRate) {
  auto& emerge = animatorWithMachine<EmergeVisibilityAnimator>("emerge");
  emerge.sceneObject().setActive(true);
  auto& v = makeVisibility();
  v.emergeAnimation = &emerge;
  activate(v);
  step();
  v.request(true);
  EXPECT_EQ(shown(), "11");
  EXPECT_EQ(emerge.syncState(), SyncState::Done);
  // Checks `begins` and not `open()`, since `open()` would also be 0 after a request that was
  // begun and ended again.
  EXPECT_EQ(FpsCounter::begins, 0);
}

class TimelineAnimatorTest : public VisibilityTest {
 protected:
  // Sets the timeline while the object is still inactive and only then activates it, so the
  // animator already has its reel when it wakes.
  VisibilityAnimator_Timeline& make(double duration) {
    engine::SceneObject& o = engine::SceneObject::create("reel");
    o.setActive(false);
    player = &o.addComponent<engine::TimelinePlayer>();
    auto& a = o.addComponent<VisibilityAnimator_Timeline>();
    auto tl = std::make_shared<engine::Timeline>();
    tl->fixedDuration = duration;
    tl->addTrack("Fade", engine::TrackKind::Activation);
    a.reel = tl;
    o.setActive(true);
    return a;
  }
  engine::TimelinePlayer* player = nullptr;
};

TEST_F(TimelineAnimatorTest, VanishTimelineHidesWhenThePlayerStopsAtTheEnd) {
  auto& anim = make(0.1);
  // The hide depends on the player stopping by itself at the end, so it must not loop, and it must
  // not start before a request.
  EXPECT_EQ(player->wrap, engine::TimelineWrap::None);
  EXPECT_FALSE(player->playOnCreate);
  auto& v = makeVisibility();
  v.vanishAnimation = &anim;
  v.wanted = true;
  activate(v);
  step();
  v.request(false);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_TRUE(anim.playing());
  int frames = 0;
  // The limit of 30 frames turns a timeline that never stops into a failed check instead of an
  // endless loop.
  while (shown() == "11" && frames < 30) {
    step();
    ++frames;
  }
  EXPECT_EQ(shown(), "00");
  // 0.1 s is about 6 frames, so the bound of 5 leaves one frame of slack.
  EXPECT_GE(frames, 5);  // 0.1 s at 60 frames per second
  EXPECT_FALSE(anim.playing());
  EXPECT_EQ(FpsCounter::open(), 0);
}

TEST_F(TimelineAnimatorTest, InterruptWithLastFrameOptionShowsTheEndPose) {
  auto& anim = make(1.0);
  anim.evaluateLastFrameOnInterrupt = true;
  step();
  anim.startAnimation();
  step(2);
  ASSERT_TRUE(anim.playing());
  anim.stopAnimation();
  EXPECT_EQ(player->state(), engine::TimelinePlayState::Paused);
  // Only two frames of a one-second timeline have run, so a time of 1.0 can only come from the
  // jump to the end on interrupt.
  EXPECT_DOUBLE_EQ(player->time(), 1.0);
  EXPECT_FALSE(anim.playing());
  // An interrupted step goes back to Unknown and not to Done, so it does not count as finished.
  EXPECT_EQ(anim.syncState(), SyncState::Unknown);
}

}  // namespace
}  // namespace vistest
