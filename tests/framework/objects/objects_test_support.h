// Shared pieces of the instantiation and pool tests: a fixture that registers the framework's
// types and makes templates, and a component that counts its lifecycle calls.
#pragma once
#include <string>

#include "engine/core/scene_object.h"
#include "engine/loop/engine.h"
#include "engine/scene/template_registry.h"
#include "framework/objects/object_pool_controller.h"
#include "engine/testing/engine_test.h"
#include "framework/framework_types.h"

namespace objtest {

class Counter : public engine::HostBehaviour {
  ENGINE_TYPE(Counter, "Tests.Objects.Counter", engine::HostBehaviour)

 public:
  static void reflect(engine::TypeBuilder<Counter>& t) {
    t.message("OnPoolableObjectActivated", &Counter::activated);
    t.message("OnPoolableObjectDeactivated", &Counter::deactivated);
  }
  int creates = 0;
  int starts = 0;
  int enables = 0;
  int destroys = 0;
  int poolActivated = 0;
  int poolDeactivated = 0;
  void activated() { ++poolActivated; }
  void deactivated() { ++poolDeactivated; }

 protected:
  void onCreate() override { ++creates; }
  void onStart() override { ++starts; }
  void onEnable() override { ++enables; }
  void onDestroy() override { ++destroys; }
};

class ObjectsTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Vt::Essentials::registerFrameworkTypes(app().types());
    app().types().add<Counter>();
    startEmpty();
  }
  // A template in the template space.
  engine::SceneObject& makeTemplate(const std::string& name) { return engine().templates().createTemplate(name); }
  // A poolable template with the given pool size.
  engine::SceneObject& makePoolable(const std::string& name, int maxPoolSize = 10) {
    engine::SceneObject& t = makeTemplate(name);
    t.addComponent<Vt::Essentials::PoolableObject>().maxPoolSize = maxPoolSize;
    return t;
  }
};

}  // namespace objtest
