// The component lifecycle: start-up state and waiters, the framework enable and disable
// steps, deferred refreshes with HasChanged, and destruction during start-up.
#include "framework/lifecycle/initialization_behaviour.h"

#include <gtest/gtest.h>

#include "framework/routines/yield.h"
#include "tests/framework/lifecycle/framework_test_support.h"

namespace fwtest {
namespace {

using Vt::Essentials::IYield;
using Vt::Essentials::Yield;
using Vt::Essentials::YieldCallback;
using Vt::Essentials::yieldOf;
using Vt::Essentials::YieldState;
using Strings = std::vector<std::string>;

class LifecycleTest : public FrameworkTest {};

// Waits for a gate the test opens.
std::shared_ptr<Yield> gGate;
// A probe's body replaces the base start-up routine, so it has to include baseAwake itself. gGate
// must be assigned before the probe is activated, since the routine reads it on its first run.
engine::Routine waitGate(Probe& p) {
  co_yield InitializationBehaviour<>::WaitAll{p.baseAwake(), yieldOf(gGate)};
  p.note("afterGate");
}

// Waits for the probe named "Service" as a service (a recorded dependency).
engine::Routine dependOnService(Probe& p) {
  // Lives in the coroutine frame, so it is still valid when the lookup fills it in across a
  // suspension.
  Probe* s = nullptr;
  co_yield InitializationBehaviour<>::WaitAll{p.baseAwake(), p.getService<Probe>(s, "Service")};
  p.note(s ? "gotService" : "noService");
}

// No step or queue drain is needed: makeProbe activates the object, and start-up, enable and first
// refresh are complete when it returns.
TEST_F(LifecycleTest, StartUpWithoutWaitsRunsEnableAndRefreshBeforeTheEnableHandlerReturns) {
  Probe& a = makeProbe("A");
  EXPECT_EQ(a.state(), YieldState::Done);
  EXPECT_TRUE(a.enabled());
  EXPECT_EQ(a.hierarchyDepth(), 1);
  EXPECT_EQ(journal, (Strings{"A:awakeEx", "A:onEnableEx", "A:onServiceChanged"}));
}

TEST_F(LifecycleTest, ComponentStaysDisabledUntilItsStartUpIsDoneAndWaitersHearDoneAfterTheRefresh) {
  gGate = std::make_shared<Yield>();
  Probe& a = makeProbe("A", nullptr, true, &waitGate);
  EXPECT_EQ(a.state(), YieldState::Yielding);
  EXPECT_FALSE(a.enabled());
  a.setEnabled(true);  // any enable while Yielding is undone at once
  EXPECT_FALSE(a.enabled());
  // Subscribed by address, so the lambda is a named local that outlives the notification.
  auto waiter = [&](IYield* y) {
    journal.push_back("waiter");
    EXPECT_EQ(y->state(), YieldState::Done);
  };
  a.subscribeStateChanged(YieldCallback::callable(&waiter));
  // Resumes the routine inside this call. The waiter comes last in the journal, so whoever waits
  // for A finds it already enabled and refreshed.
  gGate->setDone();
  EXPECT_TRUE(a.enabled());
  EXPECT_EQ(journal, (Strings{"A:awakeEx", "A:afterGate", "A:onEnableEx", "A:onServiceChanged", "waiter"}));
}

// Throws after the base routine has completed, so the failure comes from the resumed body and not
// from the first call.
engine::Routine throwing(Probe& p) {
  co_yield p.baseAwake();
  throw engine::InvalidOperationError("start-up failed");
}

TEST_F(LifecycleTest, FailedStartUpIsErrorAndEveryLaterEnableIsUndone) {
  Probe& a = makeProbe("A", nullptr, true, &throwing);
  // The exception does not leave makeProbe; it becomes the Error state and a log entry.
  EXPECT_EQ(a.state(), YieldState::Error);
  EXPECT_FALSE(a.enabled());
  EXPECT_LOGGED(log(), "start-up failed");
  a.setEnabled(true);
  EXPECT_FALSE(a.enabled());
  // The undone enable must not reach onEnableEx, not even briefly.
  EXPECT_EQ(a.enables, 0);
}

TEST_F(LifecycleTest, DisableAndEnableAgainRunsTheStepsInOrderAndRenewsSubscriptionsOnce) {
  // Created before A, so A's lookup succeeds at once and A is Done without a wait.
  Probe& service = makeService("Service");
  Probe& a = makeProbe("A", nullptr, true, &dependOnService);
  ASSERT_EQ(a.state(), YieldState::Done);
  const int depth = a.dependencyDepth();
  // A component sits one level above the service it depends on.
  EXPECT_EQ(depth, service.dependencyDepth() + 1);
  // The service writes to the same journal, so start-up entries from both probes are dropped here.
  journal.clear();
  a.setEnabled(false);
  a.setEnabled(true);
  // onBeforeBindingChanged runs ahead of onDisableEx, and enabling ends with a refresh. No awakeEx
  // entry appears, because start-up is not repeated.
  EXPECT_EQ(journal, (Strings{"A:onBeforeBindingChanged", "A:onDisableEx", "A:onEnableEx", "A:onServiceChanged"}));
  // Enabling again without dropping the old subscription would leave 2 here.
  EXPECT_EQ(service.changedSubscriberCount(), 1u);
  EXPECT_EQ(a.dependencyDepth(), depth);
}

TEST_F(LifecycleTest, HasChangedIsTrueForEverythingInTheFirstRefreshAndOnlyForPublishersLater) {
  Probe& s1 = makeService("Service");
  Probe& other = makeService("Other");
  std::vector<std::pair<bool, bool>> seen;  // (service changed, other changed)
  Probe& a = makeProbeInactive("A");
  a.body = [](Probe& p) -> engine::Routine {
    Probe* s = nullptr;
    Probe* o = nullptr;
    co_yield InitializationBehaviour<>::WaitAll{p.baseAwake(), p.getService<Probe>(s, "Service"),
                                                p.getService<Probe>(o, "Other")};
  };
  // Assigned before activation so that the first refresh, which runs during start-up, is recorded
  // as well.
  a.onRefresh = [&](Probe& p) { seen.emplace_back(p.hasChanged(&s1), p.hasChanged(&other)); };
  a.sceneObject().setActive(true);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], std::make_pair(true, true));
  // Queues a refresh for A. After the drain `seen` holds (true, false): the marks from the first
  // refresh are gone and just the publisher counts as changed.
  s1.setChanged();
  EXPECT_EQ(seen.size(), 1u) << "refreshes are deferred to the queue";
  drain();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1], std::make_pair(true, false));
  // Two publishers before one drain lead to a single refresh that reports both.
  other.setChanged();
  s1.setChanged();
  drain();
  ASSERT_EQ(seen.size(), 3u) << "one refresh for a burst of changes";
  EXPECT_EQ(seen[2], std::make_pair(true, true));
}

TEST_F(LifecycleTest, ChangePublishedWhileDisabledIsNotDeliveredLater) {
  Probe& service = makeService("Service");
  Probe& a = makeProbe("A", nullptr, true, &dependOnService);
  a.setEnabled(false);
  const int before = a.refreshes;
  // Published while A is disabled, so the drain that follows leaves its refresh count alone.
  service.setChanged();
  drain();
  EXPECT_EQ(a.refreshes, before);
  a.setEnabled(true);
  EXPECT_EQ(a.refreshes, before + 1) << "the enable step refreshes everything";
  // A further drain adds nothing, which shows that the missed change was not also left in the
  // queue.
  drain();
  EXPECT_EQ(a.refreshes, before + 1);
}

TEST_F(LifecycleTest, DisableWithARefreshQueuedWithdrawsItAndShowsThePendingChangeAsChanged) {
  Probe& service = makeService("Service");
  Probe& a = makeProbe("A", nullptr, true, &dependOnService);
  bool changedInDisable = false;
  // Installed after start-up, so the call recorded here is the one made by the disable. The hook
  // runs while the change is still marked, before the queued refresh is lost.
  a.onBefore = [&](Probe& p) { changedInDisable = p.hasChanged(&service); };
  service.setChanged();
  EXPECT_FALSE(Vt::Essentials::Dependency::DependencySynchronizer::isEmpty());
  const int refreshes = a.refreshes;
  a.setEnabled(false);
  EXPECT_TRUE(changedInDisable);
  // The disable itself removed the entry; the drain below then finds nothing to deliver.
  EXPECT_TRUE(Vt::Essentials::Dependency::DependencySynchronizer::isEmpty());
  drain();
  EXPECT_EQ(a.refreshes, refreshes);
}

TEST_F(LifecycleTest, DestroyingDuringStartUpTellsWaitersDoneThenCallsOnDestroyEx) {
  gGate = std::make_shared<Yield>();
  Probe& a = makeProbe("A", nullptr, true, &waitGate);
  auto waiter = [&](IYield* y) { journal.push_back(y->state() == YieldState::Done ? "waiter:Done" : "waiter:?"); };
  a.subscribeStateChanged(YieldCallback::callable(&waiter));
  journal.clear();
  engine::destroyImmediate(a.sceneObject());
  ASSERT_FALSE(journal.empty());
  // Gives the position of an entry, or the journal's size if it is absent.
  auto at = [&](const std::string& s) { return std::find(journal.begin(), journal.end(), s) - journal.begin(); };
  EXPECT_LT(at("waiter:Done"), at("A:onDestroyEx"));
  // Needed beside the check above: a missing onDestroyEx would have position size(), and
  // "waiter:Done" would still be less than that.
  EXPECT_LT(at("A:onDestroyEx"), static_cast<long>(journal.size()));
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "A:afterGate"), 0) << "the routine itself was stopped";
  gGate->setDone();  // the old gate must not reach the destroyed component
}

// The object was inactive from before the component was added, so start-up never ran and there is
// nothing to announce or undo, onDestroyEx included.
TEST_F(LifecycleTest, DestroyingAComponentWhoseStartWasNeverRequestedCallsNoHook) {
  Probe& a = makeProbe("A", nullptr, false);
  engine::destroyImmediate(a.sceneObject());
  EXPECT_TRUE(journal.empty());
}

TEST_F(LifecycleTest, HierarchyDepthCountsFromTheRootAndIgnoresLaterMoves) {
  Probe& root = makeProbe("Root");
  Probe& child = makeProbe("Child", &root.transform());
  EXPECT_EQ(root.hierarchyDepth(), 1);
  EXPECT_EQ(child.hierarchyDepth(), 2);
  // The child is now a root, where a fresh count would give 1; the stored depth of 2 stays.
  child.transform().setParent(nullptr);
  EXPECT_EQ(child.hierarchyDepth(), 2);
}

// Resumes inside the change notice of the service it waits for, then starts a nested routine
// that waits on another awaitable.
std::shared_ptr<Yield> gSecond;
// Leaves out baseAwake because the outer routine has already awaited it.
engine::Routine innerWait(Probe& p) {
  p.note("inner:start");
  co_yield yieldOf(gSecond);
  p.note("inner:end");
}
engine::Routine outerWaitsForService(Probe& p) {
  Probe* s = nullptr;
  co_yield InitializationBehaviour<>::WaitAll{p.baseAwake(), p.getService<Probe>(s, "Service")};
  p.note("outer:resumed");
  // Yielding a routine runs it to its end before the outer one continues, so "outer:end" must
  // follow "inner:end".
  co_yield innerWait(p);
  p.note("outer:end");
}

TEST_F(LifecycleTest, NestedRoutinesResumeInsideAnotherComponentsStateNotice) {
  gGate = std::make_shared<Yield>();
  gSecond = std::make_shared<Yield>();
  makeService("Service", &waitGate);
  Probe& a = makeProbe("A", nullptr, true, &outerWaitsForService);
  EXPECT_EQ(a.state(), YieldState::Yielding);
  journal.clear();
  gGate->setDone();  // the service finishes; A resumes inside its announcement
  // The service completes its enable and refresh before announcing Done, so A resumes against a
  // ready service. A then stops at gSecond, still Yielding.
  EXPECT_EQ(journal, (Strings{"Service:afterGate", "Service:onEnableEx", "Service:onServiceChanged",
                              "A:outer:resumed", "A:inner:start"}));
  journal.clear();
  // One call unwinds both levels: inner routine, outer routine, then A's enable and refresh.
  gSecond->setDone();
  EXPECT_EQ(journal, (Strings{"A:inner:end", "A:outer:end", "A:onEnableEx", "A:onServiceChanged"}));
  EXPECT_EQ(a.state(), YieldState::Done);
}

TEST_F(LifecycleTest, WaiterThatThrowsIsLoggedAndTheNextStillHears) {
  gGate = std::make_shared<Yield>();
  Probe& a = makeProbe("A", nullptr, true, &waitGate);
  auto bad = [](IYield*) { throw engine::InvalidOperationError("waiter broke"); };
  int good = 0;
  auto ok = [&](IYield*) { ++good; };
  // The throwing waiter is subscribed first, so `ok` can be reached only if the notification
  // carries on after the exception.
  a.subscribeStateChanged(YieldCallback::callable(&bad));
  a.subscribeStateChanged(YieldCallback::callable(&ok));
  gGate->setDone();
  EXPECT_EQ(good, 1);
  EXPECT_LOGGED(log(), "waiter broke");
}

TEST_F(LifecycleTest, WaitAllOfOnlyTheEmptyRoutineIsTheEmptyRoutineAndTakesNoPooledList) {
  // Empties the shared pool so that the counts below do not depend on earlier tests; taking and
  // resetting one list then leaves exactly one in it.
  Vt::Essentials::ReuseableEnumerable::clearPool();
  auto warm = Vt::Essentials::ReuseableEnumerable::getInstance();
  warm->reset();
  ASSERT_EQ(Vt::Essentials::ReuseableEnumerable::poolSize(), 1u);
  InitializationBehaviour<>::WaitAll w{engine::Routine::empty()};
  EXPECT_EQ(w.get(), Vt::Essentials::Enumerator::enumerableDoNothing());
  // Checked while `w` is still alive, when a list it had taken would be missing from the pool.
  EXPECT_EQ(Vt::Essentials::ReuseableEnumerable::poolSize(), 1u);
}

TEST_F(LifecycleTest, StartCoroutineDuringStartUpRunsOnTheCoordinatorAndAfterwardsStopsWithTheComponent) {
  gGate = std::make_shared<Yield>();
  Probe& a = makeProbeInactive("A");
  std::shared_ptr<Vt::Essentials::CoroutineEx> during;
  a.body = [](Probe& p) -> engine::Routine {
    co_yield InitializationBehaviour<>::WaitAll{p.baseAwake(), yieldOf(gGate)};
  };
  a.sceneObject().setActive(true);
  // Has no end of its own, so a Done state means that the coroutine was stopped.
  auto forever = [](Probe&) -> engine::Routine {
    for (;;) co_yield nullptr;
  };
  // A is still Yielding and disabled, so the coroutine cannot run on A itself.
  during = a.startCoroutine(forever(a));
  step(2);
  EXPECT_EQ(during->state(), YieldState::Yielding) << "hosted on the coordinator while A is disabled";
  gGate->setDone();
  // A has finished start-up by now, so this one belongs to A and ends with the disable below,
  // while `during` keeps running on the coordinator.
  auto after = a.startCoroutine(forever(a));
  a.setEnabled(false);
  EXPECT_EQ(after->state(), YieldState::Done);
  EXPECT_EQ(during->state(), YieldState::Yielding);
}

}  // namespace
}  // namespace fwtest
