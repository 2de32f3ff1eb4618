// Test support: an engine fixture with the framework's and the core's types registered and
// a started empty scene.
#pragma once
#include "core/core_types.h"
#include "engine/core/scene_object.h"
#include "engine/scene/instantiate.h"
#include "engine/testing/engine_test.h"
#include "framework/framework_types.h"

namespace coretest {

class CoreAppTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Vt::Essentials::registerFrameworkTypes(app().types());
    Vt::Essentials::registerCoreTypes(app().types());
    startEmpty();
  }

  // A new root object with one component of type T (configured before it becomes active).
  template <class T, class Configure>
  T& make(const std::string& name, Configure&& configure) {
    auto& o = engine::SceneObject::create(name);
    o.setActive(false);
    T& c = o.addComponent<T>();
    configure(c);
    o.setActive(true);
    return c;
  }
  template <class T>
  T& make(const std::string& name) {
    return make<T>(name, [](T&) {});
  }
};

}  // namespace coretest
