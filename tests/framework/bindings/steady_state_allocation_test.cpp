// Counts heap allocations around the hot paths: a state change delivered to subscribers and a
// binding change carried through the update queue must not allocate once warmed up. The whole
// test program links the counting allocation functions.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/testing/support/allocation_counter.h"
#include "framework/bindings/root_bindings.h"
#include "framework/states/state_manager.h"
#include "tests/framework/bindings/binding_test_support.h"

namespace Vt::Essentials {
namespace {

// Counts on every thread.
struct CountAllocations : engine::testing::AllocationCounter {
  CountAllocations() : AllocationCounter(Threads::All) {}
};

struct Sink : ILayerStateCallbackOrder {
  int order = 0;
  int calls = 0;
  int layerStateCallbackOrder() const override { return order; }
  void onChanged(const LayerStateTransition&) { ++calls; }
};

struct IntSink {
  int calls = 0;
  void onChanged(const int&, const int&) { ++calls; }
};

class SteadyStateAllocationTest : public testing::FrameworkTest {};

TEST_F(SteadyStateAllocationTest, CounterSeesAllocations) {
  CountAllocations scope;
  auto p = std::make_unique<std::string>(64, 'x');
  EXPECT_EQ(scope.count(), 2);  // the string object and its characters
}

TEST_F(SteadyStateAllocationTest, StateChangeDeliveryAllocatesNothing) {
  engine::SceneObject& o = inactiveObject("states");
  StateManager& m = o.addComponent<StateManager>();
  LayerDefinitionSettings s;
  s.layer = "Ingame";
  s.state = "BuildMode";
  m.layerDefinitions = {LayerDefinition(s)};
  o.setActive(true);
  Sink a, b;
  b.order = 9999;
  m.subscribeLayerStateChanged<&Sink::onChanged>(&a);
  m.subscribeLayerStateChanged<&Sink::onChanged>(&b);
  const std::string layer = "Ingame", build = "BuildMode", sim = "SimulateMode";
  m.set(layer, sim);
  m.set(layer, build);
  CountAllocations scope;
  for (int i = 0; i < 10; ++i) {
    m.set(layer, sim);
    m.set(layer, build);
  }
  EXPECT_EQ(scope.count(), 0);
  EXPECT_EQ(a.calls, 22);
  EXPECT_EQ(b.calls, 22);
  m.unsubscribeLayerStateChanged<&Sink::onChanged>(&a);
  m.unsubscribeLayerStateChanged<&Sink::onChanged>(&b);
}

TEST_F(SteadyStateAllocationTest, BindingChangeThroughTheQueueAllocatesNothing) {
  engine::SceneObject& o = inactiveObject("holder");
  IntRootBinding& b = o.addComponent<IntRootBinding>();
  o.addComponent<testing::Consumer<int>>();
  o.setActive(true);
  IntSink sink;
  b.subscribeDataChanged(OnBindingDataChangedOf<int>::member<&IntSink::onChanged>(&sink));
  auto* consumer = o.getComponent<testing::Consumer<int>>();
  for (int i = 1; i <= 3; ++i) {  // warm the queue's node cache
    b.set(i);
    drain();
  }
  consumer->seen.reserve(1000);
  CountAllocations scope;
  for (int i = 10; i < 20; ++i) {
    b.set(i);
    b.set(i + 100);
    drain();
  }
  EXPECT_EQ(scope.count(), 0);
  EXPECT_EQ(sink.calls, 13);
  b.unsubscribeDataChanged(OnBindingDataChangedOf<int>::member<&IntSink::onChanged>(&sink));
}

}  // namespace
}  // namespace Vt::Essentials
