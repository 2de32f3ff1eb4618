// Test support: an engine fixture with the framework's types registered and a started empty
// scene, plus a probe component that records its hooks.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/scene/instantiate.h"
#include "engine/testing/engine_test.h"
#include "framework/framework_types.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "framework/lookup/top_down_services_provider.h"
#include "framework/queue/dependency_synchronizer.h"

namespace fwtest {

using Vt::Essentials::InitializationBehaviour;

// Records hook calls as "<name>:<hook>" into a shared journal.
class Probe : public InitializationBehaviour<> {
  ENGINE_TYPE(Probe, "Tests.Probe", InitializationBehaviour<>)

 public:
  std::vector<std::string>* journal = nullptr;
  std::string label = "probe";
  // The start-up routine body; captureless coroutine lambdas taking the probe.
  std::function<engine::Routine(Probe&)> body;
  std::function<void(Probe&)> onRefresh;
  std::function<void(Probe&)> onBefore;
  bool singleton = false;
  int refreshes = 0;
  int befores = 0;
  int enables = 0;
  int disables = 0;
  int destroys = 0;

  void note(const std::string& hook) {
    if (journal) journal->push_back(label + ":" + hook);
  }
  engine::Routine baseAwake() { return InitializationBehaviour<>::awakeEx(); }
  bool areAllDependenciesBoundForTest() const { return areAllDependenciesBound(); }

 protected:
  bool isSingleton() const override { return singleton; }
  engine::Routine awakeEx() override {
    note("awakeEx");
    return body ? body(*this) : InitializationBehaviour<>::awakeEx();
  }
  void onEnableEx() override {
    ++enables;
    note("onEnableEx");
  }
  void onDisableEx() override {
    ++disables;
    note("onDisableEx");
  }
  void onDestroyEx() override {
    ++destroys;
    note("onDestroyEx");
  }
  void onBeforeBindingChanged() override {
    ++befores;
    note("onBeforeBindingChanged");
    if (onBefore) onBefore(*this);
  }
  void onServiceChanged() override {
    ++refreshes;
    note("onServiceChanged");
    if (onRefresh) onRefresh(*this);
  }
};

class FrameworkTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Vt::Essentials::registerFrameworkTypes(app().types());
    app().types().add<Probe>();
    startEmpty();
  }

  // A probe on a new object; configured before the object becomes active (unless `active` is false).
  Probe& makeProbe(const std::string& label, engine::Transform* parent = nullptr, bool active = true,
                   std::function<engine::Routine(Probe&)> body = {}, bool singleton = false) {
    auto& o = engine::SceneObject::create(label, parent);
    o.setActive(false);
    auto& p = o.addComponent<Probe>();
    p.label = label;
    p.journal = &journal;
    p.body = std::move(body);
    p.singleton = singleton;
    if (active) o.setActive(true);
    return p;
  }
  // A probe on an inactive object, for the test to configure and then activate.
  Probe& makeProbeInactive(const std::string& label, engine::Transform* parent = nullptr) {
    return makeProbe(label, parent, false);
  }
  // A root object with a hierarchy provider: probes made under it are found by every lookup.
  engine::Transform* services() {
    if (!services_) {
      auto& o = engine::SceneObject::create("Services");
      services_ = &o.addComponent<Vt::Essentials::HierarchyServicesProvider>();
    }
    return &services_->transform();
  }
  // A probe under the provider with the given inject name.
  Probe& makeService(const std::string& label, std::function<engine::Routine(Probe&)> body = {}) {
    Probe& p = makeProbe(label, services(), false, std::move(body));
    p.setInjectName(label);
    p.sceneObject().setActive(true);
    return p;
  }
  void drain() { Vt::Essentials::Dependency::DependencySynchronizer::runQueue(); }

  std::vector<std::string> journal;
  Vt::Essentials::HierarchyServicesProvider* services_ = nullptr;
};

}  // namespace fwtest
