// Shared pieces of the binding tests: a started engine with the framework types, a consumer
// that records what it reads in its refresh hooks, and a recorder of change callbacks.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/scene/instantiate.h"
#include "engine/testing/engine_test.h"
#include "framework/bindings/binding.h"
#include "framework/framework_types.h"
#include "framework/queue/dependency_synchronizer.h"

namespace Vt::Essentials::testing {

class FrameworkTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    registerFrameworkTypes(app().types());
    startEmpty();
  }
  // An inactive object, so authored fields can be set before anything starts.
  engine::SceneObject& inactiveObject(const char* name, engine::SceneObject* parent = nullptr) {
    engine::SceneObject& o = engine::SceneObject::create(name, parent ? &parent->transform() : nullptr);
    o.setActive(false);
    return o;
  }
  static void drain() { Dependency::DependencySynchronizer::runQueue(); }
};

inline std::string text(int v) { return std::to_string(v); }
inline std::string text(bool v) { return v ? "true" : "false"; }
inline std::string text(const std::string& v) { return "'" + v + "'"; }
template <class T>
std::string text(T* p) {
  if constexpr (std::is_base_of_v<engine::Object, T>)
    return p ? p->name() : "null";
  else
    return p ? "object" : "null";
}
template <class T>
std::string text(const std::shared_ptr<T>& p) {
  return text(p.get());
}
template <class T>
std::string text(const engine::Ref<T>& r) {
  return r ? text(r.get()) : (r.isSet() ? "dead" : "null");
}

// Reads one typed binding in its refresh hooks and writes what it saw to `seen`.
template <class T>
class Consumer : public InitializationBehaviour<> {
  ENGINE_TYPE(Consumer, "Test.Consumer", InitializationBehaviour<>)

 public:
  std::string bindingName;
  IBindingOf<T>* binding = nullptr;
  std::vector<std::string> seen;

 protected:
  engine::Routine awakeEx() override {
    co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(binding, bindingName)};
  }
  void onBeforeBindingChanged() override { seen.push_back("before " + read()); }
  void onServiceChanged() override { seen.push_back("after " + read()); }

 private:
  std::string read() const {
    if (!binding) return "none";
    return text(binding->data()) + (binding->isBound() ? "" : " unbound");
  }
};

// Records the typed and untyped change callbacks of a binding, in call order.
template <class T>
struct ChangeRecorder {
  std::vector<std::string> calls;
  Binding<T>* binding = nullptr;
  std::shared_ptr<const engine::Liveness> life;
  ChangeRecorder() = default;
  ChangeRecorder(const ChangeRecorder&) = delete;
  // Leaves the binding when the test body ends, before the engine tears the binding down.
  ~ChangeRecorder() {
    if (!binding || !life || !life->alive) return;
    binding->unsubscribeDataChanged(OnBindingDataChangedOf<T>::template member<&ChangeRecorder::onData>(this));
    binding->unsubscribeOnDataChanged(OnBindingDataChanged::member<&ChangeRecorder::onUntyped>(this));
  }
  void attach(Binding<T>& b) {
    binding = &b;
    life = b.liveness();
    b.subscribeDataChanged(OnBindingDataChangedOf<T>::template member<&ChangeRecorder::onData>(this));
    b.subscribeOnDataChanged(OnBindingDataChanged::member<&ChangeRecorder::onUntyped>(this));
  }
  void onData(const T& before, const T& after) {
    calls.push_back("data " + text(before) + "->" + text(after) + (binding->isChanging() ? " changing" : ""));
  }
  void onUntyped(bool wasBound) { calls.push_back(std::string("untyped wasBound=") + (wasBound ? "1" : "0")); }
};

}  // namespace Vt::Essentials::testing
