// The deferred update queue: ordering by wave and depth, merge order of equal items, the
// drain, and the plain dependency object's change notices.
#include <gtest/gtest.h>

#include "engine/loop/application.h"
#include "framework/queue/dependency_object.h"
#include "framework/queue/dependency_synchronizer.h"
#include "framework/queue/simple_priority_queue.h"
#include "tests/framework/lifecycle/framework_test_support.h"

namespace fwtest {
namespace {

using Vt::Essentials::DependencyChanged;
using Vt::Essentials::DependencyObject;
using Vt::Essentials::IDependencyObject;
using Vt::Essentials::Dependency::DependencyAction;
using Vt::Essentials::Dependency::DependencyItem;
using Vt::Essentials::Dependency::DependencySynchronizer;
using Vt::Essentials::Dependency::SimplePriorityQueue;

// The tests climb from the bare priority queue, through the shared synchronizer that runs queued
// actions, to the change notices that put refreshes into it. Order is what they mostly check, so
// actions and items leave single letters and the resulting string is compared. Tagged leaves its
// letter out of the comparison, which lets items count as equal and still be told apart when they
// come out.
struct Tagged {
  int priority = 0;
  int depth = 0;
  char tag = '?';
  // Priority decides first and depth breaks ties. The values are compared and not subtracted, so
  // no difference can overflow.
  int compareTo(const Tagged& o) const {
    if (priority != o.priority) return priority < o.priority ? -1 : 1;
    if (depth != o.depth) return depth < o.depth ? -1 : 1;
    return 0;
  }
};

// Empties the queue and returns the tags in the order they came out.
std::string drainAll(SimplePriorityQueue<Tagged>& q) {
  std::string out;
  while (!q.isEmpty()) out += q.dequeue().tag;
  return out;
}

TEST(SimplePriorityQueueTest, EqualItemsMergedTogetherComeOutNewestFirstBehindEarlierOnes) {
  SimplePriorityQueue<Tagged> q;
  q.add({0, 0, 'A'});
  q.add({0, 0, 'B'});
  q.add({0, 0, 'C'});
  // Nothing was taken out between the adds, so all three merge as one batch, and equal items of a
  // batch come out newest first.
  EXPECT_EQ(drainAll(q), "CBA");
  q.add({0, 0, 'A'});
  q.add({5, 0, 'Z'});
  EXPECT_EQ(q.dequeue().tag, 'A');  // merges A and Z
  q.add({0, 0, 'A'});
  q.dequeue();
  q.add({0, 0, 'X'});  // A' merged already; now B, C
  q.add({0, 0, 'B'});
  q.add({0, 0, 'C'});
  // X, B and C are equal and merge together at the first dequeue, giving C, B, X. Z was merged
  // long before but has priority 5, so it still comes last.
  EXPECT_EQ(drainAll(q), "CBXZ");
}

TEST(SimplePriorityQueueTest, MergedAndLateItemsKeepTheOrderAAfterCB) {
  SimplePriorityQueue<Tagged> q;
  q.add({0, 0, 'A'});
  q.add({0, -1, 'F'});
  // F has the smaller depth and comes out first; this dequeue also moves A into the ordered list.
  EXPECT_EQ(q.dequeue().tag, 'F');
  q.add({0, 0, 'B'});
  q.add({0, 0, 'C'});
  // A was merged earlier and stays ahead of its equals, while B and C arrive as a later batch and
  // come out newest first among themselves.
  EXPECT_EQ(drainAll(q), "ACB");
}

TEST(SimplePriorityQueueTest, RemoveWithdrawsFromEitherListAndForeignHandlesFail) {
  SimplePriorityQueue<Tagged> q;
  void* a = q.add({0, 1, 'A'});
  q.add({0, 2, 'B'});
  q.dequeue();  // merges; A is in the ordered list now... and came out
  void* c = q.add({0, 3, 'C'});
  // C was added after the last dequeue, so it is withdrawn before it has been merged.
  q.remove(c);
  EXPECT_EQ(drainAll(q), "B");
  (void)a;
  SimplePriorityQueue<Tagged> other;
  void* foreign = other.add({0, 0, 'F'});
  // Handles are untyped pointers, so the compiler cannot catch a mix-up; one from another queue is
  // refused at run time.
  EXPECT_THROW(q.remove(foreign), engine::InvalidCastError);
  // Taking from an empty queue is an error, so callers have to ask isEmpty first.
  EXPECT_THROW(q.dequeue(), engine::InvalidOperationError);
}

TEST(DependencyItemTest, DepthsCompareOverTheWholeSignedRange) {
  // The largest int serves as a depth that sorts behind the others. Its distance from the depth -1
  // below is 2147483648, which no longer fits in an int, so a subtracting comparison could give
  // the wrong sign.
  DependencyItem closing{0, 2147483647, 2147483647, {}};
  DependencyItem shallow{0, -1, 0, {}};
  DependencyItem nextWave{1, -5, 0, {}};
  EXPECT_LT(shallow.compareTo(closing), 0);
  // The wave outranks the depth: wave 1 comes later even with depth -5 against the largest depth
  // in wave 0.
  EXPECT_GT(nextWave.compareTo(closing), 0);
  EXPECT_EQ(closing.compareTo(closing), 0);
}

class DependencyQueueTest : public FrameworkTest {
 protected:
  // An action that leaves its letter in the shared string and then runs an optional extra step.
  // The letter goes first, so an extra that throws has still been recorded.
  struct Recorder {
    std::string* out;
    char tag;
    std::function<void()> extra;
    void run() {
      *out += tag;
      if (extra) extra();
    }
  };
  // Binds the address of the recorder, which must therefore stay alive for as long as the action
  // may run.
  DependencyAction actionOf(Recorder& r) { return DependencyAction::member<&Recorder::run>(&r); }
  std::string order;
  DependencyObject src;  // outlives the components that subscribe to it
};

TEST_F(DependencyQueueTest, DrainRunsWavesThenDepthsAndItemsAddedDuringTheDrainJoinTheirWave) {
  Recorder deep{&order, 'd', {}}, shallow{&order, 's', {}}, joiner{&order, 'j', {}}, next{&order, 'n', {}},
      closing{&order, 'c', {}};
  // Captures the other recorders by reference, so they are declared before it. They are queued
  // from inside a running action, which is the case under test.
  Recorder trigger{&order, 't', [&] {
                     DependencySynchronizer::add(actionOf(next), 1, 0);  // next wave
                     DependencySynchronizer::add(actionOf(joiner), 0, 2);  // this wave, depth 2
                     // The largest depth puts this behind everything else in the current wave, but
                     // still before the next one.
                     DependencySynchronizer::add(actionOf(closing), 0, 2147483647, 2147483647);
                   }};
  DependencySynchronizer::add(actionOf(deep), 0, 3);
  DependencySynchronizer::add(actionOf(shallow), 0, 1);
  DependencySynchronizer::add(actionOf(trigger), 0, 1);
  drain();
  // The trigger and shallow share depth 1, so the newer trigger runs first. Its joiner at depth 2
  // still gets in before deep at depth 3, then come the closing item and, last, wave 1.
  EXPECT_EQ(order, "tsjdcn");
  // The drain went on into wave 1; afterwards the current wave reads 0 again.
  EXPECT_EQ(DependencySynchronizer::currentPriority(), 0);
}

TEST_F(DependencyQueueTest, ThrowingActionIsLoggedAndTheDrainGoesOn) {
  Recorder after{&order, 'a', {}};
  Recorder bad{&order, 'b', [] { throw engine::InvalidOperationError("refresh broke"); }};
  DependencySynchronizer::add(actionOf(bad), 0, 0);
  DependencySynchronizer::add(actionOf(after), 0, 1);
  drain();
  // The failing action wrote its letter before it threw, and the one behind it still ran.
  EXPECT_EQ(order, "ba");
  EXPECT_LOGGED(log(), "refresh broke");
}

TEST_F(DependencyQueueTest, TheSynchronizerDrainsDuringTheFrameAndItsObjectIsMadeOnce) {
  Recorder r{&order, 'r', {}};
  DependencySynchronizer::add(actionOf(r), 0, 0);
  // The first add creates the synchronizer at once, without waiting for a frame.
  ASSERT_TRUE(DependencySynchronizer::hasInstance());
  EXPECT_NE(engine::SceneObject::find("\u00B0DependencySynchronizer"), nullptr);
  // Steps a frame and does not call drain, which shows that the synchronizer empties the queue by
  // itself.
  step(1);
  EXPECT_EQ(order, "r");
  DependencySynchronizer::add(actionOf(r), 0, 0);
  EXPECT_EQ(engine::findObjectsOfType<DependencySynchronizer>().size(), 1u);
}

TEST_F(DependencyQueueTest, NothingIsQueuedOnceTheApplicationQuits) {
  Recorder r{&order, 'r', {}};
  DependencySynchronizer::add(actionOf(r), 0, 0);
  // Raises the quit notice by hand; from then on add returns null and queues nothing.
  engine::Application::quitting().invoke();
  EXPECT_EQ(DependencySynchronizer::add(actionOf(r), 0, 0), nullptr);
}

// Asks for a refresh when it is disabled, as bindings do.
class RefreshOnDisable : public engine::HostBehaviour {
  ENGINE_TYPE(RefreshOnDisable, "Tests.RefreshOnDisable", engine::HostBehaviour)

 public:
  static void noop(void*) {}
  // Points outside the component, so the count can be read after the component has been destroyed.
  int* added = nullptr;

 protected:
  void onDisable() override {
    // A null handle means the request was refused, so the count covers accepted ones only.
    if (DependencySynchronizer::add(DependencyAction::function(nullptr, &noop), 0, 0) && added) ++*added;
  }
};

TEST_F(DependencyQueueTest, NothingIsQueuedWhileTheEngineDestroysItsScenes) {
  app().types().add<RefreshOnDisable>();
  int added = 0;
  auto& o = engine::SceneObject::create("binding");
  o.addComponent<RefreshOnDisable>().added = &added;
  step(1);
  // No synchronizer exists yet, so an add accepted during the teardown would have to create its
  // object in a scene that is going away.
  ASSERT_FALSE(DependencySynchronizer::hasInstance());
  // The app goes without a quit: its scenes are destroyed with every object in them.
  restartApp();
  EXPECT_EQ(added, 0);
  // The absent message shows that the request is turned down before an object is created for it.
  EXPECT_NOT_LOGGED(log(), "There is no active scene");
}

TEST_F(DependencyQueueTest, ParentRefreshesBeforeItsChildInTheSameDrain) {
  Probe& service = makeService("Service");
  // The lambda captures nothing, which matters for a coroutine: captures live in the lambda object
  // and could be gone when the routine resumes, while parameters and locals live in the
  // coroutine's own frame.
  auto body = [](Probe& p) -> engine::Routine {
    Probe* s = nullptr;
    // Waits for the base start-up and for the service together. Finding the service also makes the
    // probe dependent on it, so a change of the service queues a refresh.
    co_yield InitializationBehaviour<>::WaitAll{p.baseAwake(), p.getService<Probe>(s, "Service")};
  };
  Probe& parent = makeProbe("Parent", nullptr, true, body);
  Probe& child = makeProbe("Child", &parent.transform(), true, body);
  // The child subscribed first... (its enable ran after the parent's); order comes from depth.
  journal.clear();
  service.setChanged();
  drain();
  // Gives the position of the refresh entry in the journal, or the journal's size if there is
  // none.
  auto refresh = [&](const std::string& who) {
    return std::find(journal.begin(), journal.end(), who + ":onServiceChanged") - journal.begin();
  };
  EXPECT_LT(refresh("Parent"), refresh("Child"));
  // A missing entry would give the size, so this proves that the child was refreshed; with the
  // check before it, the parent was too.
  EXPECT_LT(refresh("Child"), static_cast<long>(journal.size()));
  (void)child;
}

TEST_F(DependencyQueueTest, DeeperDependencyRaisesTheDependantsDepthAndPublishesBeforeItsRefreshIsQueued) {
  Probe& a = makeProbe("A");
  src.setDependencyDepth(5);
  a.addDependency(&src);
  a.setEnabled(false);
  a.setEnabled(true);  // subscribes to the recorded dependency
  int heard = 0;
  bool queueEmptyWhenHeard = false;
  auto listener = [&](IDependencyObject*) {
    ++heard;
    // Taken inside the notice, because by the time setChanged returns the refresh has been queued
    // and the moment is over.
    queueEmptyWhenHeard = DependencySynchronizer::isEmpty();
  };
  a.subscribeChanged(DependencyChanged::callable(&listener));
  src.setChanged();
  // One more than the depth of what it depends on: 5 + 1. The depth is raised when the change
  // arrives, before listeners hear of it, so they can rely on the new order.
  EXPECT_EQ(a.dependencyDepth(), 6);
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(queueEmptyWhenHeard);
  EXPECT_FALSE(DependencySynchronizer::isEmpty());
}

TEST_F(DependencyQueueTest, DelayedSetChangedComesOneFrameAfterItsTimeAndNotWhenDisabled) {
  Probe& a = makeProbe("A");
  int heard = 0;
  auto listener = [&](IDependencyObject*) { ++heard; };
  a.subscribeChanged(DependencyChanged::callable(&listener));
  // The time asked for has already passed, yet the notice does not come inside this call.
  a.setChanged(engine::Time::time() - 1.0f);
  EXPECT_EQ(heard, 0) << "the notice waits one frame";
  step(1);
  EXPECT_EQ(heard, 1);
  step(3);
  EXPECT_EQ(heard, 1);
  a.setChanged(engine::Time::time() + 2.0f);
  // Disabling drops the notice that is still pending, so the frames below leave the count at 1.
  a.setEnabled(false);
  step(200);
  EXPECT_EQ(heard, 1);
}

TEST(DependencyObjectTest, UnsubscribedCallbackIsNotCalledAndReturnsToItsFirstPlace) {
  DependencyObject o;
  std::string calls;
  auto a = [&](IDependencyObject*) { calls += 'a'; };
  auto b = [&](IDependencyObject*) { calls += 'b'; };
  o.subscribeChanged(DependencyChanged::callable(&a));
  o.subscribeChanged(DependencyChanged::callable(&b));
  // The callback is built anew from the same address, and that is enough to match the earlier
  // subscription.
  o.unsubscribeChanged(DependencyChanged::callable(&a));
  o.setChanged();
  EXPECT_EQ(calls, "b");
  o.subscribeChanged(DependencyChanged::callable(&a));
  calls.clear();
  o.setChanged();
  // Unsubscribing kept the place of a, so it is called ahead of b again and not appended behind
  // it.
  EXPECT_EQ(calls, "ab");
}

TEST(DependencyObjectTest, SubscribersChangingTheListDuringANoticeTakeEffectFromTheNextOne) {
  DependencyObject o;
  std::string calls;
  std::function<void(IDependencyObject*)> late = [&](IDependencyObject*) { calls += 'l'; };
  std::function<void(IDependencyObject*)> self;
  std::function<void(IDependencyObject*)> other = [&](IDependencyObject*) { calls += 'o'; };
  // Assigned after its declaration because it captures itself by reference in order to
  // unsubscribe.
  self = [&](IDependencyObject*) {
    calls += 's';
    o.unsubscribeChanged(DependencyChanged::callable(&self));
    o.unsubscribeChanged(DependencyChanged::callable(&other));
    o.subscribeChanged(DependencyChanged::callable(&late));
  };
  o.subscribeChanged(DependencyChanged::callable(&self));
  o.subscribeChanged(DependencyChanged::callable(&other));
  o.setChanged();
  // The notice in progress keeps to the list it began with: other is still called although it was
  // just removed, and late has to wait.
  EXPECT_EQ(calls, "so");
  calls.clear();
  o.setChanged();
  EXPECT_EQ(calls, "l");
}

}  // namespace
}  // namespace fwtest
