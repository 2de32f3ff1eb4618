// The routine runner: synchronous stepping, resumption inside notices, engine waits, stops,
// failures and the pooled argument lists.
#include "framework/routines/coroutine_ex.h"

#include <gtest/gtest.h>

#include "engine/loop/time.h"
#include "framework/routines/reuseable_enumerable.h"
#include "framework/routines/wait_all_yield_instruction.h"
#include "framework/routines/yield_auto_reset.h"
#include "tests/framework/lifecycle/framework_test_support.h"

namespace fwtest {
namespace {

using Vt::Essentials::CoroutineEx;
using Vt::Essentials::Enumerator;
using Vt::Essentials::ReuseableEnumerable;
using Vt::Essentials::Yield;
using Vt::Essentials::YieldAutoReset;
using Vt::Essentials::yieldOf;
using Vt::Essentials::YieldState;

// An engine host that is no framework component: it never tells its runners it goes away.
class PlainHost : public engine::HostBehaviour {
  ENGINE_TYPE(PlainHost, "Tests.Routines.PlainHost", engine::HostBehaviour)
};

// Offers two kinds of host: a framework probe, which stops its runners when it is disabled, and a
// plain engine component, which does not report that it goes away.
class CoroutineExTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    app().types().add<PlainHost>();
  }
  PlainHost& plainHost() {
    auto& o = engine::SceneObject::create("PlainHost");
    return o.addComponent<PlainHost>();
  }
  // Makes the probe on first use and returns the same one afterwards, so repeated calls in a test
  // share one host.
  Probe& host() {
    if (!host_) host_ = &makeProbe("Host");
    return *host_;
  }
  Probe* host_ = nullptr;
};

engine::Routine nested(std::vector<int>& trace) {
  trace.push_back(2);
  co_yield yieldOf(Yield::done());
  trace.push_back(3);
}

// Yields a nested routine, an empty enumerable and a finished awaitable, none of which may cost a
// frame. The trace is held by reference and must outlive the routine.
engine::Routine finishedOnly(std::vector<int>& trace) {
  trace.push_back(1);
  co_yield nested(trace);
  co_yield Enumerator::enumerableDoNothing();
  co_yield yieldOf(Yield::done());
  trace.push_back(4);
}

TEST_F(CoroutineExTest, FinishedAwaitablesAndNestedRoutinesCompleteInsideStart) {
  std::vector<int> trace;
  // With no separate host as third argument the runner belongs to the behaviour passed first.
  auto co = CoroutineEx::start(&host(), finishedOnly(trace), nullptr);
  EXPECT_EQ(co->state(), YieldState::Done);
  // The nested 2 and 3 fall between 1 and 4 and the whole trace is there without a step, so start
  // ran the routine to its end.
  EXPECT_EQ(trace, (std::vector<int>{1, 2, 3, 4}));
  int late = 0;
  auto cb = [&](Vt::Essentials::IYield*) { ++late; };
  co->subscribeStateChanged(Vt::Essentials::YieldCallback::callable(&cb));
  co->stop();
  EXPECT_EQ(late, 0) << "a finished runner never notifies again";
}

// Takes the awaitable by value, so the routine keeps it alive while it is parked on it.
engine::Routine waitsOn(std::shared_ptr<Yield> y, std::vector<int>& trace) {
  trace.push_back(1);
  co_yield yieldOf(y);
  trace.push_back(2);
  co_yield nullptr;
  trace.push_back(3);
}

TEST_F(CoroutineExTest, ResumesInsideSetDoneThenNextFrameAfterNull) {
  std::vector<int> trace;
  auto y = std::make_shared<Yield>();
  auto co = CoroutineEx::start(&host(), waitsOn(y, trace), nullptr);
  EXPECT_EQ(trace, (std::vector<int>{1}));
  y->setDone();
  EXPECT_EQ(trace, (std::vector<int>{1, 2})) << "continued before setDone returned";
  // The null yield parks the routine until the next frame, so the runner is still going although
  // the awaitable is done.
  EXPECT_EQ(co->state(), YieldState::Yielding);
  step(1);
  EXPECT_EQ(trace, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(co->state(), YieldState::Done);
}

engine::Routine timed(std::vector<float>& times) {
  times.push_back(engine::Time::time());
  co_yield engine::waitSeconds(0.1f);
  co_yield engine::waitSeconds(0.1f);
  times.push_back(engine::Time::time());
}

TEST_F(CoroutineExTest, EngineTimeWaitsResumeWhenTheirTimeIsOver) {
  std::vector<float> times;
  auto co = CoroutineEx::start(&host(), timed(times), nullptr);
  ASSERT_EQ(times.size(), 1u);
  // The limit of 120 frames makes a stuck wait fail the size check below instead of looping on.
  app().stepUntil([&] { return co->state() != YieldState::Yielding; }, 120);
  ASSERT_EQ(times.size(), 2u);
  // Two waits of 0.1 give at least 0.2, less a small allowance for rounding in the clock. The
  // upper limit leaves room because each wait ends on a whole frame.
  EXPECT_GE(times[1] - times[0], 0.2f - 1e-4f);
  EXPECT_LT(times[1] - times[0], 0.3f);
}

engine::Routine yieldsNumber() { co_yield engine::unsupported("5"); }

TEST_F(CoroutineExTest, UnsupportedElementEndsInErrorWithTheMessage) {
  auto co = CoroutineEx::start(&host(), yieldsNumber(), nullptr);
  // The bad element is met during start, which returns a runner in the error state and does not
  // throw; the exception is kept on the runner.
  EXPECT_EQ(co->state(), YieldState::Error);
  ASSERT_TRUE(co->exception());
  EXPECT_LOGGED(log(), "A CustomCoroutine returned unexpectedly \"5\". This is not supported!");
}

engine::Routine throwsAfter(std::shared_ptr<Yield> y) {
  co_yield yieldOf(y);
  throw engine::InvalidOperationError("boom");
}

engine::Routine awaitsRunner(CoroutineEx::Ptr inner, bool& after) {
  co_yield yieldOf(inner);
  after = true;
}

TEST_F(CoroutineExTest, RoutineAwaitingAFailedRunnerStaysParked) {
  auto y = std::make_shared<Yield>();
  auto failing = CoroutineEx::start(&host(), throwsAfter(y), nullptr);
  bool after = false;
  auto waiter = CoroutineEx::start(&host(), awaitsRunner(failing, after), nullptr);
  // Resumes the failing routine inside this call. Its exception stays with the runner and the log
  // and does not come out of setDone.
  y->setDone();
  EXPECT_EQ(failing->state(), YieldState::Error);
  ASSERT_TRUE(failing->exception());
  EXPECT_LOGGED(log(), "boom");
  step(3);
  EXPECT_FALSE(after);
  // The failure is not passed on: the waiting routine neither resumes nor fails, so it stays
  // parked until something stops it.
  EXPECT_EQ(waiter->state(), YieldState::Yielding);
}

TEST_F(CoroutineExTest, StopEndsAParkedRunnerOnceAndTheLaterNoticeAdvancesNothing) {
  std::vector<int> trace;
  auto y = std::make_shared<Yield>();
  auto co = CoroutineEx::start(&host(), waitsOn(y, trace), nullptr);
  int told = 0;
  auto cb = [&](Vt::Essentials::IYield* s) {
    ++told;
    // The state has already changed when listeners are told, so they can read the result from the
    // sender.
    EXPECT_EQ(s->state(), YieldState::Done);
  };
  co->subscribeStateChanged(Vt::Essentials::YieldCallback::callable(&cb));
  co->stop();
  co->stop();
  // The second stop finds the runner finished and tells nobody.
  EXPECT_EQ(told, 1);
  // The awaitable still completes after the stop, but the stopped routine must not move past its
  // first entry.
  y->setDone();
  EXPECT_EQ(trace, (std::vector<int>{1}));
}

TEST_F(CoroutineExTest, DisablingAFrameworkHostStopsItsRunnersInTheSameCall) {
  std::vector<int> trace;
  auto y = std::make_shared<Yield>();
  Probe& h = host();
  auto co = CoroutineEx::start(&h, waitsOn(y, trace), nullptr);
  h.setEnabled(false);
  // Checked without a step, because the host stops its runners within the disabling call.
  EXPECT_EQ(co->state(), YieldState::Done);
  y->setDone();
  EXPECT_EQ(trace, (std::vector<int>{1}));
}

TEST_F(CoroutineExTest, HostOnInactiveObjectEndsDoneWithoutRunningTheRoutine) {
  std::vector<int> trace;
  Probe& h = makeProbe("Inactive", nullptr, false);
  auto co = CoroutineEx::start(&h, waitsOn(std::make_shared<Yield>(), trace), nullptr);
  EXPECT_EQ(co->state(), YieldState::Done);
  // Not even the first entry was written, so the refusal comes before the routine's first step.
  EXPECT_TRUE(trace.empty());
}

// Has no end of its own, so a runner on it finishes only when it is stopped from outside.
engine::Routine everyFrame(int& steps) {
  for (;;) {
    ++steps;
    co_yield nullptr;
  }
}

TEST_F(CoroutineExTest, DestroyingAPlainEngineHostEndsItsRunnerDoneAndFreesIt) {
  int steps = 0;
  PlainHost& h = plainHost();
  // The probe starts the runner, but the plain host given as third argument is the one whose life
  // it follows; the probe stays alive throughout.
  auto co = CoroutineEx::start(&host(), everyFrame(steps), &h);
  step(2);
  ASSERT_EQ(co->state(), YieldState::Yielding);
  int told = 0;
  auto cb = [&](Vt::Essentials::IYield*) { ++told; };
  co->subscribeStateChanged(Vt::Essentials::YieldCallback::callable(&cb));
  engine::destroyImmediate(h.sceneObject());
  // The end is noticed during the destruction itself, not in the next frame, and listeners are
  // told once.
  EXPECT_EQ(co->state(), YieldState::Done);
  EXPECT_EQ(told, 1);
  const int before = steps;
  step(2);
  EXPECT_EQ(steps, before);
  std::weak_ptr<CoroutineEx> weak = co;
  // Drops the test's own reference; the runner is freed if nobody else, such as a listener list,
  // still holds one.
  co.reset();
  EXPECT_TRUE(weak.expired()) << "nothing keeps a runner whose host is gone";
}

TEST_F(CoroutineExTest, ARunnerLeftByItsCallerIsFreedWhenItsHostIsDestroyed) {
  int steps = 0;
  PlainHost& h = plainHost();
  // The returned pointer is dropped at once and only a weak one is kept, so from here on the
  // runner has to hold itself.
  std::weak_ptr<CoroutineEx> weak = CoroutineEx::start(&host(), everyFrame(steps), &h);
  step(1);
  ASSERT_FALSE(weak.expired()) << "a running runner keeps itself";
  engine::destroyImmediate(h.sceneObject());
  // The runner gave up its hold on itself when its host went, which freed it.
  EXPECT_TRUE(weak.expired());
}

TEST_F(CoroutineExTest, MissingBehaviourIsAnArgumentError) {
  std::vector<int> trace;
  // A missing behaviour is thrown to the caller directly, unlike failures inside a routine, which
  // end up on the runner.
  EXPECT_THROW(CoroutineEx::start(nullptr, waitsOn(nullptr, trace), nullptr), engine::ArgumentNullError);
}

TEST_F(CoroutineExTest, AutoResetReleasesCurrentWaitersOnlyAndReadsDoneWhileFiring) {
  auto r = std::make_shared<YieldAutoReset>();
  // Fired with nobody waiting, it falls straight back to yielding; the signal is not stored for
  // later waiters.
  r->fire();
  EXPECT_EQ(r->state(), YieldState::Yielding);
  YieldState seen = YieldState::None;
  auto cb = [&](Vt::Essentials::IYield* s) { seen = s->state(); };
  r->subscribeStateChanged(Vt::Essentials::YieldCallback::callable(&cb));
  r->fire();
  // Listeners read Done while the signal is being given, though the state is yielding again once
  // fire returns.
  EXPECT_EQ(seen, YieldState::Done);
  EXPECT_EQ(r->state(), YieldState::Yielding);
}

engine::Routine walksList(std::shared_ptr<Vt::Essentials::ReuseableEnumerable> list, std::shared_ptr<Yield> y) {
  co_yield std::shared_ptr<engine::IEnumerable>(list);
  // Holds the routine open after the list, so the pool can be examined while the runner is still
  // going.
  co_yield yieldOf(y);
}

TEST_F(CoroutineExTest, PooledListGoesBackToThePoolRightAfterItsLastElement) {
  // The pool is shared between tests; emptied here, a size of 1 can only mean this list.
  ReuseableEnumerable::clearPool();
  auto list = ReuseableEnumerable::getInstance();
  list->add(engine::Yielded(yieldOf(Yield::done())));
  auto gate = std::make_shared<Yield>();
  auto co = CoroutineEx::start(&host(), walksList(list, gate), nullptr);
  EXPECT_EQ(co->state(), YieldState::Yielding);
  // The list went back as soon as it was used up, not when the routine ended, and was reset on the
  // way: no elements and the index before the first. Keeping hold of a list after yielding it is
  // therefore risky outside a test, as it may be handed out again.
  EXPECT_EQ(ReuseableEnumerable::poolSize(), 1u);
  EXPECT_EQ(list->count(), 0u);
  EXPECT_EQ(list->index(), -1);
}

TEST(ReuseableEnumerableTest, AddAfterEnumerationStartedFails) {
  auto list = std::make_shared<ReuseableEnumerable>();
  list->add(engine::Yielded(std::monostate{}));
  // The first moveNext marks the list as started, which closes it to further elements.
  ASSERT_TRUE(list->moveNext());
  try {
    list->add(engine::Yielded(std::monostate{}));
    FAIL() << "no error";
  } catch (const engine::InvalidOperationError& e) {
    EXPECT_STREQ(e.what(), "Already started to enumerate.");
  }
  // The refused add left nothing behind: the list ends after its single element, and reading
  // current past the end is an error.
  EXPECT_FALSE(list->moveNext());
  EXPECT_THROW(list->current(), engine::InvalidOperationError);
}

}  // namespace
}  // namespace fwtest
