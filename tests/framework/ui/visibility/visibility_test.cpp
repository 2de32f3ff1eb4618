// The visibility base: inversion, repeats, inactive objects, animators, sync-service lists,
// the first-frame skips and the real-time waits.
#include "framework/ui/visibility/visibility.h"

#include <gtest/gtest.h>

#include "framework/ui/visibility/visibility_delayer.h"
#include "tests/framework/ui/visibility/visibility_test_support.h"

namespace vistest {
namespace {

// One row of the truth table. `shown` uses the format of `shown()`, one digit per child, for the
// two children that `makeVisibility` creates by default.
struct InvertCase {
  bool invert;
  bool request;
  const char* shown;
};

class VisibilityInvertTest : public VisibilityTest, public ::testing::WithParamInterface<InvertCase> {};

// The children are active when exactly one of request and invert is true. With invert = true and
// request = true the result is "00", and `isVisible` reports that outcome, false, rather than the
// raw request.
TEST_P(VisibilityInvertTest, RequestXorInvertDecidesChildrenAndIsVisible) {
  const InvertCase c = GetParam();
  auto& v = makeVisibility();
  v.invert = c.invert;
  v.childrenActiveByDefault = !(c.request != c.invert);  // start opposite to the outcome
  activate(v);
  v.request(c.request);
  EXPECT_EQ(shown(), c.shown);
  ASSERT_TRUE(v.isVisible().has_value());
  EXPECT_EQ(*v.isVisible(), c.request != c.invert);
}

INSTANTIATE_TEST_SUITE_P(Table, VisibilityInvertTest,
                         ::testing::Values(InvertCase{false, true, "11"}, InvertCase{false, false, "00"},
                                           InvertCase{true, true, "00"}, InvertCase{true, false, "11"}));

// Shared by the tests of this file and not reset by the fixture, so a test has to set it to 0
// before it counts.
int changes = 0;
void countChange(IDependencyObject*) { ++changes; }

// Applying the default to the children does not count as a request, so `isVisible` has no value
// until the first one is made.
TEST_F(VisibilityTest, ChildrenTakeTheDefaultAtCreationAndIsVisibleStartsUndetermined) {
  auto& v = makeVisibility(3);
  v.childrenActiveByDefault = false;
  activate(v);
  EXPECT_EQ(shown(), "000");
  EXPECT_FALSE(v.isVisible().has_value());
}

TEST_F(VisibilityTest, RepeatedRequestIsIgnoredUnlessForced) {
  auto& v = makeVisibility();
  activate(v);
  changes = 0;
  v.subscribeChanged(DependencyChanged::function(nullptr, [](void*, IDependencyObject* d) { countChange(d); }));
  v.request(true);
  EXPECT_EQ(changes, 1);
  // The repeat check compares requests and not the state of the children. The plain repeat
  // therefore leaves "01" as it is, while the forced one writes all children again and notifies.
  kids[0]->setActive(false);  // a change the visibility does not know of
  v.request(true);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(shown(), "01");
  v.request(true, true);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(shown(), "11");
}

TEST_F(VisibilityTest, RequestOnInactiveObjectSwitchesAtOnceWithoutStoringOrNotifying) {
  engine::SceneObject& parent = engine::SceneObject::create("parent");
  auto& v = makeVisibility(2, &parent.transform());
  auto& anim = makeOn<HandAnimator>("anim");
  v.emergeAnimation = &anim;
  activate(v);
  // Stores a real value first, so the empty `isVisible` at the end proves that disabling dropped
  // it.
  v.request(false);
  EXPECT_EQ(shown(), "00");
  changes = 0;
  v.subscribeChanged(DependencyChanged::function(nullptr, [](void*, IDependencyObject* d) { countChange(d); }));
  // Deactivating the parent makes the visibility inactive in the hierarchy, although its own
  // active flag stays set. `shown()` reads the children's own flags, so the switch can still be
  // seen.
  parent.setActive(false);
  v.request(true);
  EXPECT_EQ(shown(), "11");
  EXPECT_EQ(anim.steps, 0);
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(v.isVisible().has_value());  // the disable forgot it; the inactive request did not store
}

TEST_F(VisibilityTest, ForcedRepeatRestartsTheRoutineButNotAPlayingAnimator) {
  auto& v = makeVisibility();
  auto& emerge = makeOn<HandAnimator>("emerge");
  v.emergeAnimation = &emerge;
  activate(v);
  step();
  v.request(true);
  ASSERT_EQ(emerge.steps, 1);
  changes = 0;
  v.subscribeChanged(DependencyChanged::function(nullptr, [](void*, IDependencyObject* d) { countChange(d); }));
  // Marks the child so the end of the test can tell whether the children were written again. They
  // are not: with the animator still playing, the forced repeat notifies but leaves "10", unlike
  // the forced repeat without an animator.
  kids[1]->setActive(false);
  v.request(true);
  EXPECT_EQ(changes, 0);
  v.request(true, true);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(emerge.steps, 1);  // already playing: the new routine ends without starting it again
  EXPECT_TRUE(emerge.playing());
  EXPECT_EQ(shown(), "10");
}

TEST_F(VisibilityTest, WithoutAnimatorsOrListsNoRoutineStarts) {
  auto& v = makeVisibility();
  activate(v);
  v.request(true);
  // With nothing to wait for, the request is carried out completely within the call and leaves no
  // routine behind.
  EXPECT_FALSE(v.visibilityCoroutine());
}

TEST_F(VisibilityTest, DisablingForgetsIsVisibleAndKeepsTheChildren) {
  auto& v = makeVisibility();
  v.wanted = true;
  activate(v);
  EXPECT_EQ(shown(), "11");
  v.setEnabled(false);
  EXPECT_FALSE(v.isVisible().has_value());
  EXPECT_EQ(shown(), "11");
  // Changed while the visibility is disabled, so only a fresh application of the request can bring
  // this child back. That works because disabling forgot the stored value; otherwise the unchanged
  // `wanted` would be ignored as a repeat.
  kids[0]->setActive(false);
  v.setEnabled(true);
  drain();
  EXPECT_EQ(shown(), "11");  // the same request is applied again after the enable
}

TEST_F(VisibilityTest, EmergeAnimatorStartsWithTheChildrenAndHoldsHighFrameRateWhilePlaying) {
  auto& v = makeVisibility();
  auto& emerge = makeOn<HandAnimator>("emerge");
  v.emergeAnimation = &emerge;
  activate(v);
  v.request(true);
  EXPECT_EQ(shown(), "11");
  EXPECT_TRUE(emerge.playing());
  // The request for a high frame rate is held exactly as long as the animation plays: open is 1
  // here and 0 straight after `finish()`. The total of one begin shows that it is not renewed
  // every frame.
  EXPECT_EQ(FpsCounter::open(), 1);
  step(2);
  emerge.finish();
  EXPECT_FALSE(emerge.playing());
  EXPECT_EQ(FpsCounter::open(), 0);
  EXPECT_EQ(FpsCounter::begins, 1);
  step();
  EXPECT_EQ(emerge.syncState(), SyncState::Done);
}

TEST_F(VisibilityTest, EmergeDelayHidesAtOnceAndShowsAfterTheDelayInRealTime) {
  auto& v = makeVisibility();
  // Starts with active children so that the hiding at the start of the delay can be observed.
  v.childrenActiveByDefault = true;
  auto& emerge = makeOn<HandAnimator>("emerge");
  emerge.delay = 0.5f;
  v.emergeAnimation = &emerge;
  activate(v);
  step();
  v.request(true);
  EXPECT_EQ(shown(), "00");
  const float start = engine::Time::realtimeSinceStartup();
  // The two-second limit ends the loop if the children never appear. Inside it, the animator must
  // not have started while they are still hidden.
  while (shown() == "00" && engine::Time::realtimeSinceStartup() < start + 2.0f) {
    EXPECT_EQ(emerge.steps, 0);
    step();
  }
  EXPECT_EQ(shown(), "11");
  EXPECT_EQ(emerge.steps, 1);
  const float waited = engine::Time::realtimeSinceStartup() - start;
  EXPECT_GE(waited, 0.5f);
  // The wait can only end on a frame, so it runs slightly over. 2.5 / 60 is about 0.042 s, which
  // allows the children to appear up to two frames late.
  EXPECT_LT(waited, 0.5f + 2.5f / 60.0f);
}

TEST_F(VisibilityTest, ChildrenStayUntilTheVanishAnimationEnds) {
  auto& v = makeVisibility();
  auto& vanish = makeOn<HandAnimator>("vanish");
  v.vanishAnimation = &vanish;
  v.wanted = true;
  activate(v);
  step();
  v.request(false);
  EXPECT_TRUE(vanish.playing());
  step(3);
  // Hiding waits for the end of the animation and not for a number of frames. `finish()` then
  // hides the children in the same call, through the handler the visibility left on the animator.
  EXPECT_EQ(shown(), "11");
  vanish.finish();
  EXPECT_EQ(shown(), "00");
  EXPECT_EQ(FpsCounter::open(), 0);
}

TEST_F(VisibilityTest, ShowDuringAVanishAnimationStopsItAndDropsItsHandler) {
  auto& v = makeVisibility();
  auto& vanish = makeOn<HandAnimator>("vanish");
  v.vanishAnimation = &vanish;
  activate(v);
  v.request(true);
  step();
  v.request(false);
  // The pending hide is this single handler. The next request must remove it, or the end of the
  // old animation would hide children that are wanted again.
  ASSERT_EQ(vanish.onNextAnimationEndedCount(), 1u);
  v.request(true);
  EXPECT_FALSE(vanish.playing());
  EXPECT_EQ(vanish.onNextAnimationEndedCount(), 0u);
  EXPECT_EQ(vanish.syncState(), SyncState::Unknown);
  EXPECT_EQ(shown(), "11");
  vanish.finish();  // a late end must not hide what is now wanted visible
  EXPECT_EQ(shown(), "11");
}

// On the first frame the animator gets `skip()` in place of a sync step, and the service in the
// list is neither started nor awaited. The closed gate would otherwise keep the children hidden.
TEST_F(VisibilityTest, FirstFrameEmergeSkipShowsAtOnceWithoutWaitingForServices) {
  auto& v = makeVisibility();
  auto& emerge = makeOn<HandAnimator>("emerge");
  auto& gate = makeOn<GatedSync>("gate");
  v.emergeAnimation = &emerge;
  v.servicesToWaitForBeforeEmerging.push_back({&gate, true});
  v.skipFirstFrameEmergeAnimation = true;
  activate(v);
  v.request(true);
  EXPECT_EQ(shown(), "11");
  EXPECT_EQ(emerge.skips, 1);
  EXPECT_EQ(emerge.steps, 0);
  EXPECT_EQ(gate.steps, 0);
}

TEST_F(VisibilityTest, AfterTheFirstFrameTheEmergingListIsRestartedAndAwaited) {
  auto& v = makeVisibility();
  auto& gate = makeOn<GatedSync>("gate");
  v.servicesToWaitForBeforeEmerging.push_back({&gate, true});
  v.skipFirstFrameEmergeAnimation = true;
  v.childrenActiveByDefault = true;
  activate(v);
  // Moves past the first frame. Without this step the skip option set above would still apply and
  // the gate would be ignored.
  step();
  v.request(true);
  // The children start active, so "00" shows that they are hidden for the time of the wait and not
  // merely left alone.
  EXPECT_EQ(shown(), "00");
  EXPECT_EQ(gate.steps, 1);
  step(2);
  EXPECT_EQ(shown(), "00");
  gate.open();
  step();
  EXPECT_EQ(shown(), "11");
}

TEST_F(VisibilityTest, DisabledListEntryIsNotRestartedButAwaitedUntilGone) {
  auto& v = makeVisibility();
  auto& gate = makeOn<GatedSync>("gate");
  gate.setEnabled(false);
  v.servicesToWaitForBeforeEmerging.push_back({&gate, true});
  activate(v);
  step();
  v.request(true);
  step(3);
  // The gate never ran a step, so nothing could complete it. The wait ends only because the object
  // is destroyed, and a destroyed entry no longer blocks the emerge.
  EXPECT_EQ(gate.steps, 0);
  EXPECT_EQ(shown(), "00");
  engine::destroy(gate.sceneObject());
  step(2);
  EXPECT_EQ(shown(), "11");
}

TEST_F(VisibilityTest, DelayerInTheVanishingListDelaysHidingByGameTime) {
  auto& v = makeVisibility();
  auto& delayer = makeOn<VisibilityDelayer>("delay");
  delayer.delay = 0.1f;
  v.servicesToWaitForBeforeVanishing.push_back({&delayer, true});
  v.wanted = true;
  activate(v);
  step();
  v.request(false);
  // Measured with `Time::time()`, unlike the animator's own delay, which is tested against real
  // time.
  const float start = engine::Time::time();
  while (shown() == "11" && engine::Time::time() < start + 1.0f) step();
  EXPECT_EQ(shown(), "00");
  EXPECT_GT(engine::Time::time(), start + 0.1f);
}

TEST_F(VisibilityTest, ZeroDelayerFinishesInTheNextFrameNeverTheFrameItStarted) {
  auto& delayer = makeOn<VisibilityDelayer>("delay");
  delayer.delay = 0.0f;
  step();
  delayer.startSyncronization();
  // Even with a delay of 0 the step is still in Sync when the start call returns, so code that
  // waits on a delayer must expect at least one frame.
  EXPECT_EQ(delayer.syncState(), SyncState::Sync);
  step();
  EXPECT_EQ(delayer.syncState(), SyncState::Done);
}

TEST_F(VisibilityTest, WaitForRealSecondsZeroEndsWithoutAFrameAndPositiveWaits) {
  auto& host = makeProbe("host");
  // A wait of zero runs to its end inside `start`, so the state is Done before any frame has
  // passed.
  auto zero = CoroutineEx::start(&host, Visibility<>::waitForRealSeconds(0.0f), nullptr);
  EXPECT_EQ(zero->state(), YieldState::Done);
  // 0.05 s is 3 frames at 60 frames per second: after 2 frames (0.033 s) it still waits, after 4
  // (0.067 s) it is over. The checks avoid frame 3, where rounding could decide.
  auto some = CoroutineEx::start(&host, Visibility<>::waitForRealSeconds(0.05f), nullptr);
  EXPECT_EQ(some->state(), YieldState::Yielding);
  step(2);
  EXPECT_EQ(some->state(), YieldState::Yielding);
  step(2);
  EXPECT_EQ(some->state(), YieldState::Done);
}

TEST_F(VisibilityTest, DisablingAPlayingAnimatorEndsItAndCallsItsHandler) {
  auto& v = makeVisibility();
  auto& vanish = makeOn<HandAnimator>("vanish");
  v.vanishAnimation = &vanish;
  v.wanted = true;
  activate(v);
  step();
  v.request(false);
  ASSERT_TRUE(vanish.playing());
  // Disabling counts as an end of the animation and still calls the handler. Without that call the
  // children would stay visible for good, as nobody else would complete the hide.
  vanish.setEnabled(false);
  EXPECT_FALSE(vanish.playing());
  EXPECT_EQ(FpsCounter::open(), 0);
  EXPECT_EQ(shown(), "00");
}

}  // namespace
}  // namespace vistest

namespace vistest {
namespace {

// Shared with every `LateAnimator`, and read when its `awakeEx` runs. It must therefore exist
// before the animator is created, which is why `SetUp` makes a new one for each test.
std::shared_ptr<Yield> gAnimatorAwake;

// An animator whose start-up waits for the test.
class LateAnimator : public HandAnimator {
  ENGINE_TYPE(LateAnimator, "Tests.LateAnimator", HandAnimator)

 protected:
  // Holds the start-up open until the test calls `setDone()` on the shared yield.
  engine::Routine awakeEx() override { co_yield yieldOf(gAnimatorAwake); }
};

class LateAnimatorTest : public VisibilityTest {
 protected:
  void SetUp() override {
    VisibilityTest::SetUp();
    app().types().add<LateAnimator>();
    gAnimatorAwake = std::make_shared<Yield>();
  }
  void TearDown() override {
    gAnimatorAwake.reset();
    VisibilityTest::TearDown();
  }
};

TEST_F(LateAnimatorTest, EmergeWaitsForTheAnimatorsStartUpThenPlaysIt) {
  auto& emerge = makeOn<LateAnimator>("late");
  auto& v = makeVisibility();
  v.emergeAnimation = &emerge;
  activate(v);
  step();
  v.request(true);
  // The visibility waits for the animator's start-up with the children still hidden. It does not
  // show them early and play the animation later.
  step(3);
  EXPECT_EQ(shown(), "00");
  EXPECT_EQ(emerge.steps, 0);
  gAnimatorAwake->setDone();
  step(2);
  EXPECT_EQ(shown(), "11");
  EXPECT_EQ(emerge.steps, 1);
  EXPECT_TRUE(emerge.playing());  // the animator's own enable did not cut the step off
}

TEST_F(LateAnimatorTest, AnimatorDestroyedDuringItsStartUpShowsAsWithoutAnimator) {
  auto& emerge = makeOn<LateAnimator>("late");
  auto& v = makeVisibility();
  v.emergeAnimation = &emerge;
  activate(v);
  step();
  v.request(true);
  step();
  // Makes sure the routine really is waiting for the start-up, so that the destruction hits it in
  // the middle of that wait.
  ASSERT_TRUE(v.isVisibilityRoutineRunning());
  engine::destroy(emerge.sceneObject());
  step(2);
  // The routine must notice that its animator is gone and finish by showing the children. Waiting
  // on would keep them hidden forever, because `gAnimatorAwake` is never set in this test.
  EXPECT_FALSE(v.isVisibilityRoutineRunning());
  EXPECT_EQ(shown(), "11");
}

}  // namespace
}  // namespace vistest
