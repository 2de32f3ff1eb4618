/*
 * Checks how LayerStateSubscribers orders its callbacks, removes them and keeps going when one of
 * them throws. The tests subscribe small listener structs under integer keys, deliver a transition
 * and compare the lines that the listeners pushed into the shared list calls. Lower keys hear
 * first, and equal keys hear in order of subscription. The fixture clears calls before a test
 * starts, since the list outlives the fixture object.
 */
#include "framework/states/layer_state_subscribers.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/testing/support/log_capture.h"

namespace Vt::Essentials {
namespace {

std::vector<std::string> calls;

struct Plain {
  std::string name;
  void onChanged(const LayerStateTransition& t) { calls.push_back(name + ":" + t.StateTo); }
};

struct Ordered : ILayerStateCallbackOrder {
  std::string name;
  int order;
  Ordered(std::string n, int o) : name(std::move(n)), order(o) {}
  int layerStateCallbackOrder() const override { return order; }
  void onChanged(const LayerStateTransition& t) { calls.push_back(name + ":" + t.StateTo); }
};

// Seen only through a base without the interface: the key is still found.
struct Base {
  // A virtual function is needed here: without one Base would not be polymorphic, and no run-time
  // cast from Base* to the interface would compile.
  virtual ~Base() = default;
};
struct HiddenOrder : Base, ILayerStateCallbackOrder {
  int layerStateCallbackOrder() const override { return 9999; }
};

template <class T>
OnLayerStateChanged cb(T* o) {
  // Building the callback twice for the same object must give equal values, because the tests
  // unsubscribe with a fresh callback and not with the one they subscribed.
  return OnLayerStateChanged::member<&T::onChanged>(o);
}

class LayerStateSubscribersTest : public ::testing::Test {
 protected:
  void SetUp() override { calls.clear(); }
  LayerStateSubscribers subs;
  const LayerStateTransition t{"Ingame", "BuildMode", "Pause"};
};

TEST_F(LayerStateSubscribersTest, OrderKeysThenSubscriptionOrder) {
  Ordered stepper("stepper", 9999), tutorial("tutorial", 100), early("early", -1);
  Plain a{"a"}, b{"b"};
  // a and b have no key of their own and share -1 with early, so these three keep their
  // subscription order a, early, b. The keys 100 and 9999 come after them although they were
  // subscribed first.
  subs.subscribe(cb(&stepper), LayerStateSubscribers::orderKeyOf(&stepper));
  subs.subscribe(cb(&tutorial), LayerStateSubscribers::orderKeyOf(&tutorial));
  subs.subscribe(cb(&a), LayerStateSubscribers::orderKeyOf(&a));
  subs.subscribe(cb(&early), LayerStateSubscribers::orderKeyOf(&early));
  subs.subscribe(cb(&b), LayerStateSubscribers::orderKeyOf(&b));
  subs.deliver(t, nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"a:Pause", "early:Pause", "b:Pause", "tutorial:Pause", "stepper:Pause"}));
  HiddenOrder hidden;
  EXPECT_EQ(LayerStateSubscribers::orderKeyOf(static_cast<Base*>(&hidden)), 9999);
}

TEST_F(LayerStateSubscribersTest, UnsubscribeRemovesLastOccurrenceUnderItsKey) {
  Plain a{"a"}, b{"b"};
  subs.subscribe(cb(&a), -1);
  subs.subscribe(cb(&b), -1);
  subs.subscribe(cb(&a), -1);
  EXPECT_FALSE(subs.unsubscribe(cb(&a), 100));  // other key: nothing
  // The group holds a, b, a at this point. Taking out the last a leaves a, b, while taking out the
  // first would leave b, a, so the delivery below tells the two apart.
  EXPECT_TRUE(subs.unsubscribe(cb(&a), -1));
  subs.deliver(t, nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"a:Pause", "b:Pause"}));
  EXPECT_TRUE(subs.unsubscribe(cb(&a), -1));
  EXPECT_TRUE(subs.unsubscribe(cb(&b), -1));
  EXPECT_FALSE(subs.unsubscribe(cb(&b), -1));
  EXPECT_EQ(subs.count(), 0u);
  EXPECT_EQ(subs.groupCount(), 1u);  // the emptied group stays
}

struct Thrower {
  void onChanged(const LayerStateTransition&) {
    calls.push_back("thrower");
    throw std::runtime_error("boom");
  }
};

TEST_F(LayerStateSubscribersTest, ThrowingSubscriberIsLoggedAndTheRestStillHear) {
  engine::testing::LogCapture log;
  Thrower thrower;
  Plain after{"after"};
  Ordered last("last", 9999);
  // The thrower shares key -1 with after, so the test covers both the rest of its own group and
  // the later group 9999.
  subs.subscribe(cb(&thrower), -1);
  subs.subscribe(cb(&after), -1);
  subs.subscribe(cb(&last), 9999);
  subs.deliver(t, nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"thrower", "after:Pause", "last:Pause"}));
  EXPECT_EQ(log.count("[StateManager] A LayerStateChanged subscriber failed on Ingame: BuildMode -> Pause",
                      engine::LogType::Error),
            1);
  EXPECT_LOGGED(log, "boom");
}

// Subscribes another and unsubscribes itself while being called.
struct Churner {
  LayerStateSubscribers* subs;
  Plain* added;
  void onChanged(const LayerStateTransition& t) {
    calls.push_back("churner:" + t.StateTo);
    subs->unsubscribe(OnLayerStateChanged::member<&Churner::onChanged>(this), -1);
    subs->subscribe(cb(added), -1);
  }
};

TEST_F(LayerStateSubscribersTest, ChangesDuringADeliveryApplyToTheNextOne) {
  Plain added{"added"}, other{"other"};
  Churner churner{&subs, &added};
  subs.subscribe(OnLayerStateChanged::member<&Churner::onChanged>(&churner), -1);
  subs.subscribe(cb(&other), -1);
  subs.deliver(t, nullptr);
  // added was subscribed while this delivery ran and is not heard yet; other is still reached
  // although the entry before it was removed.
  EXPECT_EQ(calls, (std::vector<std::string>{"churner:Pause", "other:Pause"}));
  calls.clear();
  subs.deliver(LayerStateTransition("Ingame", "Pause", "BuildMode"), nullptr);
  // churner is gone, and added stands behind other because it joined the same key later.
  EXPECT_EQ(calls, (std::vector<std::string>{"other:BuildMode", "added:BuildMode"}));
}

}  // namespace
}  // namespace Vt::Essentials
