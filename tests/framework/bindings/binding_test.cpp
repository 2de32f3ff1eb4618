/*
 * Drives single bindings through the dependency queue. A test stores data with set, which waits
 * for the queue, or with setImmediate, which acts on the spot, and then calls drain to run the
 * queued refreshes and the step that closes the change. ChangeRecorder notes the subscriber
 * callbacks made inside the change, while Consumer notes what a dependant reads in its before and
 * after hooks. The expected string lists therefore fix both the values and the moment at which
 * each side sees them. Where start-up would add entries of its own, the test drains and clears the
 * lists first.
 */
#include "framework/bindings/binding.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/instantiate.h"
#include "framework/bindings/root_binding.h"
#include "framework/bindings/root_bindings.h"
#include "framework/queue/dependency_object.h"
#include "tests/framework/bindings/binding_test_support.h"

namespace Vt::Essentials {
namespace {

using testing::ChangeRecorder;
using testing::Consumer;
using Strings = std::vector<std::string>;

// Raw pointer datum: bound means not null, and the object may be destroyed while the binding still
// holds its address.
class ObjectRootBinding : public RootBinding<engine::SceneObject*> {
  ENGINE_TYPE(ObjectRootBinding, "Test.ObjectRootBinding", RootBinding<engine::SceneObject*>)
};

// The datum shares ownership and can announce a change of its own through setChanged, so a refresh
// can begin without the pointer being replaced.
class SharedRootBinding : public RootBinding<std::shared_ptr<DependencyObject>> {
  ENGINE_TYPE(SharedRootBinding, "Test.SharedRootBinding", RootBinding<std::shared_ptr<DependencyObject>>)
};

// Computes from a function the test sets; counts its evaluations.
class ComputedIntBinding : public Binding<int> {
  ENGINE_TYPE(ComputedIntBinding, "Test.ComputedIntBinding", Binding<int>)

 public:
  // Assign it before the object is activated, because the first evaluation already happens during
  // start-up.
  std::function<int()> compute = [] { return 0; };
  int evaluations = 0;

 protected:
  int getData() override {
    ++evaluations;
    return compute();
  }
};

// Its change announcement fails after the base has run.
class FussyBinding : public RootBinding<int> {
  ENGINE_TYPE(FussyBinding, "Test.FussyBinding", RootBinding<int>)

 protected:
  void dataChanges(const int& before, const int& after) override {
    RootBinding<int>::dataChanges(before, after);
    // The caller of dataChanges has to catch this: setImmediate is expected not to throw and to
    // log the text.
    throw std::runtime_error("override broke");
  }
};

class BindingTest : public testing::FrameworkTest {
 protected:
  // A binding and a consumer of it on one object, both started.
  template <class B, class T>
  std::pair<B*, Consumer<T>*> bindingWithConsumer() {
    // Built inactive so that both components exist before either starts. The consumer looks its
    // binding up in awakeEx, so the binding is added first and activation comes last.
    engine::SceneObject& o = inactiveObject("holder");
    B& b = o.addComponent<B>();
    Consumer<T>& c = o.addComponent<Consumer<T>>();
    o.setActive(true);
    return {&b, &c};
  }
};

TEST_F(BindingTest, ConsumerSeesPreviousDataBeforeAndCurrentDataAfter) {
  auto [b, c] = bindingWithConsumer<IntRootBinding, int>();
  // Proves that the lookup during start-up found this very binding; without one the hooks would
  // record "before none".
  ASSERT_EQ(c->binding, b);
  // Closes a change to 1 first, so the previous value differs from the default 0 and a stale
  // default cannot pass for it.
  b->setImmediate(1);
  drain();
  ChangeRecorder<int> rec;
  rec.attach(*b);
  c->seen.clear();

  b->set(2);
  EXPECT_EQ(b->dataCurrent(), 1);  // deferred until the queue drains
  drain();
  // The typed callback comes before the untyped one, and the change is still open while the typed
  // one runs.
  EXPECT_EQ(rec.calls, (Strings{"data 1->2 changing", "untyped wasBound=1"}));
  // Both hooks call the same data(); it answers 1 or 2 according to the phase of the refresh, not
  // according to an argument.
  EXPECT_EQ(c->seen, (Strings{"before 1", "after 2"}));
  EXPECT_FALSE(b->isChanging());
  EXPECT_EQ(b->dataPrevious(), 2);  // the finish step closed the change
}

TEST_F(BindingTest, BurstOfSetsIsOneEvaluationAndTheLastWins) {
  auto [b, c] = bindingWithConsumer<IntRootBinding, int>();
  drain();
  ChangeRecorder<int> rec;
  rec.attach(*b);
  c->seen.clear();
  // Nothing is evaluated between these calls, so 5 and 6 are overwritten in storage and the drain
  // finds only 7: one change, 0 to 7.
  b->set(5);
  b->set(6);
  b->set(7);
  drain();
  EXPECT_EQ(rec.calls, (Strings{"data 0->7 changing", "untyped wasBound=1"}));
  EXPECT_EQ(c->seen, (Strings{"before 0", "after 7"}));
}

TEST_F(BindingTest, ValueBindingIsBoundFromItsFirstEvaluationWithoutAChange) {
  engine::SceneObject& o = inactiveObject("holder");
  IntRootBinding& b = o.addComponent<IntRootBinding>();
  ChangeRecorder<int> rec;
  rec.attach(b);
  EXPECT_FALSE(b.isBound());
  // Activation evaluates 0 over 0, which is no change and calls nobody. The binding still becomes
  // bound, because an int has no null that could mean unbound.
  o.setActive(true);
  EXPECT_TRUE(b.isBound());
  EXPECT_TRUE(rec.calls.empty());
  b.setEnabled(false);  // holds the default value: no callback, but unbound
  EXPECT_FALSE(b.isBound());
  EXPECT_TRUE(rec.calls.empty());
}

TEST_F(BindingTest, ReferenceBindingBoundExactlyWhileNotNull) {
  auto [b, c] = bindingWithConsumer<ObjectRootBinding, engine::SceneObject*>();
  ChangeRecorder<engine::SceneObject*> rec;
  rec.attach(*b);
  b->setImmediate(nullptr);  // null over null: nothing
  EXPECT_FALSE(b->isBound());
  EXPECT_TRUE(rec.calls.empty());

  engine::SceneObject& target = engine::SceneObject::create("target");
  b->setImmediate(&target);
  EXPECT_TRUE(b->isBound());
  // Closes the change to target, so that disabling the binding below opens a change of its own.
  drain();
  c->seen.clear();
  rec.calls.clear();

  // Disabling publishes null at once: the callbacks are checked before the next drain.
  b->sceneObject().getComponent<ObjectRootBinding>()->setEnabled(false);
  // wasBound tells the state before the change, 1 for the target, while isBound afterwards already
  // answers for null.
  EXPECT_EQ(rec.calls, (Strings{"data target->null changing", "untyped wasBound=1"}));
  EXPECT_FALSE(b->isBound());
  drain();
  // The before hook still gets the previous datum, target, yet reports unbound: data() follows the
  // phase of the refresh, isBound() the present state.
  EXPECT_EQ(c->seen, (Strings{"before target unbound", "after null unbound"}));
}

TEST_F(BindingTest, SecondChangeInOneWaveIsDeliveredInTheNextWave) {
  engine::SceneObject& o = inactiveObject("holder");
  IntRootBinding& b = o.addComponent<IntRootBinding>();
  o.setActive(true);
  std::vector<std::string> order;
  // Sets new data from inside its own first delivery. The pushed flag allows that once, so exactly
  // two deliveries are expected.
  struct Sub {
    IntRootBinding* b;
    std::vector<std::string>* order;
    bool pushed = false;
    void on(const int& before, const int& after) {
      order->push_back(std::to_string(before) + "->" + std::to_string(after));
      if (!pushed) {
        pushed = true;
        b->setImmediate(2);  // in flight: stored, applied one wave later
        order->push_back("stored " + std::to_string(b->storedData()) + ", current " + std::to_string(b->dataCurrent()));
      }
    }
  } sub{&b, &order};
  b.subscribeDataChanged(OnBindingDataChangedOf<int>::member<&Sub::on>(&sub));
  b.setImmediate(1);
  EXPECT_TRUE(b.isChanging());
  drain();
  // In the first wave 0->1 is delivered and the nested set only reaches storage, so 2 is stored
  // while 1 is current. Once that change has closed, the next wave evaluates storage and delivers
  // 1->2. One drain runs both waves.
  EXPECT_EQ(order, (Strings{"0->1", "stored 2, current 1", "1->2"}));
  EXPECT_EQ(b.dataCurrent(), 2);
  EXPECT_FALSE(b.isChanging());
  // sub lives in this function's frame and the binding outlives it, so the binding must let go of
  // the pointer before the test returns.
  b.unsubscribeDataChanged(OnBindingDataChangedOf<int>::member<&Sub::on>(&sub));
}

TEST_F(BindingTest, StringEqualToTheHeldOneIsStillAChange) {
  auto [b, c] = bindingWithConsumer<StringRootBinding, std::string>();
  b->setImmediate("abc");
  drain();
  ChangeRecorder<std::string> rec;
  rec.attach(*b);
  c->seen.clear();
  // Unlike an int, a string is not compared with the held one: the same text opens a full change,
  // with callbacks and a refresh of the consumer.
  b->set("abc");
  drain();
  // The equal string is not written, so the bound state is not assigned again and the untyped
  // callback reports the bound state from before the previous assignment.
  EXPECT_EQ(rec.calls, (Strings{"data 'abc'->'abc' changing", "untyped wasBound=0"}));
  EXPECT_EQ(c->seen, (Strings{"before 'abc'", "after 'abc'"}));
  // The empty string stands for null: empty over empty is no change.
  b->setImmediate("");
  drain();
  rec.calls.clear();
  b->setImmediate("");
  EXPECT_TRUE(rec.calls.empty());
  EXPECT_FALSE(b->isBound());
}

TEST_F(BindingTest, DatumThatPublishesAChangeRefreshesDependantsOnly) {
  auto [b, c] = bindingWithConsumer<SharedRootBinding, std::shared_ptr<DependencyObject>>();
  (void)c;
  auto datum = std::make_shared<DependencyObject>();
  b->setImmediate(datum);
  drain();
  ChangeRecorder<std::shared_ptr<DependencyObject>> rec;
  auto* consumer = b->sceneObject().getComponent<Consumer<std::shared_ptr<DependencyObject>>>();
  consumer->seen.clear();
  rec.attach(*b);
  // The pointer stays the same and only the object behind it speaks up. Subscribers hear about
  // replaced data, so they stay silent, while the consumer refreshes once: one before entry and
  // one after entry make the two counted below.
  datum->setChanged();
  drain();
  EXPECT_TRUE(rec.calls.empty());
  EXPECT_EQ(consumer->seen.size(), 2u);  // one refresh
  EXPECT_FALSE(b->isChanging());
  EXPECT_EQ(b->dataPrevious(), datum);  // no change in flight: previous equals current
}

TEST_F(BindingTest, FailingComputationIsLoggedAndKeepsTheData) {
  engine::SceneObject& o = inactiveObject("holder");
  ComputedIntBinding& b = o.addComponent<ComputedIntBinding>();
  b.compute = [] { return 4; };
  o.setActive(true);
  ASSERT_EQ(b.dataCurrent(), 4);
  b.compute = []() -> int { throw std::runtime_error("no data today"); };
  // The exception stays inside the update. The data remains 4, the binding stays bound, and the
  // log gets one warning that carries the class tag.
  b.updateBindingImmediate();
  EXPECT_EQ(b.dataCurrent(), 4);
  EXPECT_TRUE(b.isBound());
  EXPECT_EQ(log().count("[ComputedIntBinding]", engine::LogType::Warning), 1);
  EXPECT_LOGGED(log(), "no data today");
  // The selector of an enclosing refresh is back in place afterwards.
  EXPECT_FALSE(BindingSelector::isSet());
}

TEST_F(BindingTest, ThrowingSubscriberDoesNotStarveTheOthersOrTheDependants) {
  auto [b, c] = bindingWithConsumer<IntRootBinding, int>();
  drain();
  c->seen.clear();
  struct Thrower {
    void on(const int&, const int&) { throw std::runtime_error("subscriber broke"); }
  } thrower;
  ChangeRecorder<int> rec;
  // Subscribed ahead of the recorder: a delivery loop that gave up at the first exception would
  // leave rec.calls empty.
  b->subscribeDataChanged(OnBindingDataChangedOf<int>::member<&Thrower::on>(&thrower));
  rec.attach(*b);
  b->setImmediate(3);
  EXPECT_EQ(rec.calls, (Strings{"data 0->3 changing", "untyped wasBound=1"}));
  EXPECT_LOGGED(log(), "subscriber broke");
  drain();
  EXPECT_EQ(c->seen, (Strings{"before 0", "after 3"}));
  b->unsubscribeDataChanged(OnBindingDataChangedOf<int>::member<&Thrower::on>(&thrower));
}

TEST_F(BindingTest, FailingChangeAnnouncementStillRefreshesDependants) {
  auto [b, c] = bindingWithConsumer<FussyBinding, int>();
  drain();
  c->seen.clear();
  // The override throws after the data has become 8, so the change must still be carried to its
  // end: the consumer refreshes from 0 to 8 and the finish step clears isChanging.
  EXPECT_NO_THROW(b->setImmediate(8));
  EXPECT_LOGGED(log(), "override broke");
  drain();
  EXPECT_EQ(c->seen, (Strings{"before 0", "after 8"}));
  EXPECT_FALSE(b->isChanging());
}

TEST_F(BindingTest, ReadsWithSelectorAndFallbacks) {
  engine::SceneObject& o = inactiveObject("holder");
  IntRootBinding& b = o.addComponent<IntRootBinding>();
  b.set(9);
  auto timesTwo = [](const int& v) { return v * 2; };
  // Not started: unbound, the fallback is returned without reading.
  EXPECT_EQ(IBindingExtensions::get(static_cast<IBindingOf<int>&>(b), timesTwo, 7), 7);
  o.setActive(true);
  // Activation has evaluated the stored 9, so the function now runs and gives 9 * 2 = 18 instead
  // of the fallback 7.
  EXPECT_EQ(IBindingExtensions::get(static_cast<IBindingOf<int>&>(b), timesTwo, 7), 18);
  {
    // A selector answering Previous for a binding that never changed: the default value.
    struct Prev {
      BindingData operator()(IBinding*) const { return BindingData::Previous; }
    } prev;
    // The drain closes the change that start-up opened, which leaves 9 as both previous and
    // current data.
    b.setImmediate(9);
    drain();
    // prev is passed by address and is declared first, so it outlives the scope that refers to it.
    BindingSelector::Scope scope(BindingSelector::CheckDataToReturn::callable(&prev));
    EXPECT_EQ(b.data(), 9);  // the change closed: previous equals current
  }
  engine::SceneObject& o2 = inactiveObject("other");
  ObjectRootBinding& r = o2.addComponent<ObjectRootBinding>();
  o2.setActive(true);
  // The lambda dereferences s and so must not run for null. This form takes no fallback and
  // returns the default of the lambda's result type, here 0.
  EXPECT_EQ(r.get([](engine::SceneObject* const& s) { return s->name().size(); }), 0u);  // null: default
}

TEST_F(BindingTest, CopyStartsFresh) {
  engine::SceneObject& o = inactiveObject("holder");
  IntRootBinding& b = o.addComponent<IntRootBinding>();
  o.setActive(true);
  b.setImmediate(5);
  // The 5 set at run time does not travel with the copy. It starts with 0, evaluates that by
  // itself and is therefore bound.
  IntRootBinding& copy = engine::instantiateComponent(b);
  EXPECT_EQ(copy.storedData(), 0);
  EXPECT_TRUE(copy.isBound());
  EXPECT_EQ(copy.dataCurrent(), 0);
}

TEST_F(BindingTest, DestroyedBindingLeavesNothingQueued) {
  engine::SceneObject& o = inactiveObject("holder");
  IntRootBinding& b = o.addComponent<IntRootBinding>();
  o.setActive(true);
  b.setImmediate(1);  // finish step queued
  b.set(2);           // evaluation queued
  // Two entries of different kinds wait in the queue, one for the open change and one for the
  // deferred set. Destruction has to withdraw both.
  engine::destroyImmediate(o);
  drain();  // must not call into the destroyed binding
  EXPECT_TRUE(Dependency::DependencySynchronizer::isEmpty());
}

}  // namespace
}  // namespace Vt::Essentials

namespace Vt::Essentials {
namespace {

TEST_F(BindingTest, PointerToADestroyedObjectReadsAsNullAndClearsSafely) {
  auto [b, c] = bindingWithConsumer<ObjectRootBinding, engine::SceneObject*>();
  engine::SceneObject& target = engine::SceneObject::create("target");
  b->setImmediate(&target);
  drain();
  ChangeRecorder<engine::SceneObject*> rec;
  rec.attach(*b);
  c->seen.clear();

  engine::destroyImmediate(target);
  // Nothing was set and no queue ran since the object was destroyed, so these reads must notice
  // its death by themselves.
  EXPECT_EQ(b->data(), nullptr) << "a destroyed datum is never handed out";
  EXPECT_EQ(b->storedData(), nullptr);
  EXPECT_FALSE(b->isBound());

  // Listeners hear the clearing with the destroyed object as null, never the dangling pointer.
  b->setImmediate(nullptr);
  // Null over a destroyed object is a change, although null over null is not. wasBound is 0
  // because the binding has read as unbound since target died.
  EXPECT_EQ(rec.calls, (Strings{"data null->null changing", "untyped wasBound=0"}));
  drain();
  EXPECT_EQ(c->seen, (Strings{"before null unbound", "after null unbound"}));
  EXPECT_EQ(b->dataPrevious(), nullptr);

  // A live object set afterwards behaves as before.
  engine::SceneObject& next = engine::SceneObject::create("next");
  rec.calls.clear();
  b->setImmediate(&next);
  EXPECT_EQ(rec.calls, (Strings{"data null->next changing", "untyped wasBound=0"}));
  EXPECT_TRUE(b->isBound());
}

TEST_F(BindingTest, DestroyedStoredObjectIsNotRepublishedOnEnable) {
  auto [b, c] = bindingWithConsumer<ObjectRootBinding, engine::SceneObject*>();
  engine::SceneObject& target = engine::SceneObject::create("target");
  b->setImmediate(&target);
  drain();
  b->setEnabled(false);  // publishes null, keeps the stored object
  drain();
  engine::destroyImmediate(target);
  ChangeRecorder<engine::SceneObject*> rec;
  // Attached after the disable, so the null published there does not land in this list.
  rec.attach(*b);
  // Enabling evaluates the stored pointer again. Its object is gone, so it counts as null, and
  // null over the null already published is no change.
  b->setEnabled(true);
  drain();
  EXPECT_TRUE(rec.calls.empty()) << "the destroyed object stands for nothing";
  EXPECT_EQ(b->data(), nullptr);
  EXPECT_FALSE(b->isBound());
}

}  // namespace
}  // namespace Vt::Essentials

namespace Vt::Essentials {
namespace {

// An engine object the test can construct in its own buffer, which leaves the moment of its death
// to the test.
struct Target : engine::Object {
  using engine::Object::Object;
};

// Unlike a raw pointer, a Ref can tell a dead object from null: text() prints "dead" for a
// reference that is set but no longer resolves.
class TargetRefRootBinding : public RootBinding<engine::Ref<Target>> {
  ENGINE_TYPE(TargetRefRootBinding, "Test.TargetRefRootBinding", RootBinding<engine::Ref<Target>>)
};

// A new object made where a destroyed one lived (as the allocator often does) is another datum.
TEST_F(BindingTest, ReferenceToANewObjectAtADestroyedOnesAddressIsAChange) {
  auto [b, c] = bindingWithConsumer<TargetRefRootBinding, engine::Ref<Target>>();
  // One buffer for both objects forces the equal address instead of leaving it to the allocator's
  // habits.
  alignas(Target) unsigned char storage[sizeof(Target)];
  auto* first = new (storage) Target("first");
  b->setImmediate(engine::Ref<Target>(first));
  drain();
  ChangeRecorder<engine::Ref<Target>> rec;
  rec.attach(*b);
  c->seen.clear();

  // No engine call destroys an object in this buffer, so the death mark is set by hand, and before
  // the destructor, while the object still exists.
  engine::ObjectLifetime::markDead(*first);
  first->~Target();
  auto* second = new (storage) Target("second");
  // Precondition of the test: at different addresses a plain pointer comparison would already see
  // a change and prove nothing.
  ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
  b->setImmediate(engine::Ref<Target>(second));
  // The old reference reads as dead and not as "second", so it does not resolve to the newcomer at
  // its address.
  EXPECT_EQ(rec.calls, (Strings{"data dead->second changing", "untyped wasBound=0"}));
  EXPECT_TRUE(b->isBound());
  EXPECT_EQ(b->data().get(), second);
  drain();
  EXPECT_EQ(c->seen, (Strings{"before dead", "after second"}));

  // The same live object again is no change.
  rec.calls.clear();
  b->setImmediate(engine::Ref<Target>(second));
  EXPECT_TRUE(rec.calls.empty());
  // A destroyed one reads unbound at once, and clearing it is heard.
  engine::ObjectLifetime::markDead(*second);
  EXPECT_FALSE(b->isBound());
  b->setImmediate(nullptr);
  EXPECT_EQ(rec.calls, (Strings{"data dead->null changing", "untyped wasBound=0"}));
  second->~Target();
}

}  // namespace
}  // namespace Vt::Essentials
