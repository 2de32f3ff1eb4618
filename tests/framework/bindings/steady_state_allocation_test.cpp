// Counts heap allocations around the hot paths: a state change delivered to subscribers and a
// binding change carried through the update queue must not allocate once warmed up. The whole
// test program uses these replacements of the global allocation functions (one per program).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "framework/bindings/root_bindings.h"
#include "framework/states/state_manager.h"
#include "tests/framework/bindings/binding_test_support.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

// The replacements pair malloc with free throughout; GCC cannot see that across inlining.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return ::operator new(size, t); }
void* operator new(std::size_t size, std::align_val_t align) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  const std::size_t a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace Vt::Essentials {
namespace {

struct CountAllocations {
  CountAllocations() {
    allocations = 0;
    counting = true;
  }
  ~CountAllocations() { counting = false; }
  long count() const { return allocations.load(); }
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
