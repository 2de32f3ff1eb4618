// A binding whose datum is a plain polymorphic object (no engine object, no change source)
// must not look at the datum again once it was set: its owner may free it first.
#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "framework/bindings/root_binding.h"
#include "tests/framework/bindings/binding_test_support.h"

namespace Vt::Essentials {
namespace {

struct PlainConfig {
  virtual ~PlainConfig() = default;
  int price = 0;
};

class PlainRootBinding : public RootBinding<PlainConfig*> {
  ENGINE_TYPE(PlainRootBinding, "Test.PlainRootBinding", RootBinding<PlainConfig*>)
};

class BindingPlainDatumTest : public testing::FrameworkTest {};

TEST_F(BindingPlainDatumTest, ADatumFreedBeforeTheBindingIsNotReadWhenTheBindingGoesOrChanges) {
  for (const bool destroyBinding : {true, false}) {
    SCOPED_TRACE(destroyBinding ? "binding destroyed" : "datum replaced");
    alignas(PlainConfig) unsigned char storage[sizeof(PlainConfig)];
    auto* config = new (storage) PlainConfig{};
    engine::SceneObject& o = inactiveObject("holder");
    PlainRootBinding& b = o.addComponent<PlainRootBinding>();
    o.setActive(true);
    b.setImmediate(config);
    drain();
    ASSERT_EQ(b.dataCurrent(), config);
    // The owner frees it; garbage where its type information was makes any cast on it fault.
    config->~PlainConfig();
    std::memset(storage, 0xA5, sizeof storage);
    PlainConfig next;
    if (destroyBinding) {
      engine::destroyImmediate(o);
    } else {
      b.setImmediate(&next);
      drain();
      EXPECT_EQ(b.dataCurrent(), &next);
      engine::destroyImmediate(o);
    }
    drain();
    EXPECT_TRUE(Dependency::DependencySynchronizer::isEmpty());
  }
}

}  // namespace
}  // namespace Vt::Essentials
