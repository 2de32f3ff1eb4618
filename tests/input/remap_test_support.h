// Shared set-up of the player-input tests: framework and input types registered, the shipped
// input configuration loaded, a started empty scene, and a pointer-type manager on demand.
#pragma once
#include <gtest/gtest.h>

#include "engine/actions/action_input.h"
#include "engine/core/scene_object.h"
#include "engine/input/input_devices.h"
#include "engine/testing/engine_test.h"
#include "framework/framework_types.h"
#include "framework/lookup/top_down_services_provider.h"
#include "framework/queue/dependency_synchronizer.h"
#include "input/input_types.h"
#include "input/pointer/pointer_type_manager.h"
#include "input/pointer/pointer_type_setter_remap.h"

namespace remaptest {

using namespace engine;
using Vt::GameSDK::PlayerInput::PointerType;
using Vt::GameSDK::PlayerInput::PointerTypeManager;
using Vt::GameSDK::PlayerInput::Remap::PointerTypeSetter_Remap;

// Base fixture whose helpers build objects on demand below one services object. Derived tests use
// add() when fields must be set before activation and make() when the defaults will do.
class RemapInputTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The types have to be known before the scene starts and before a test adds components of
    // them.
    Vt::Essentials::registerFrameworkTypes(app().types());
    Vt::GameSDK::PlayerInput::registerInputTypes(app().types());
    startEmpty();
    ASSERT_TRUE(actions().ready()) << log().dump();
  }
  static actions::ActionInput& actions() { return actions::ActionInput::current(); }
  static actions::Player& player() { return *actions().player(0); }
  static InputDevices& devices() { return InputDevices::current(); }

  Transform* services() {
    // Made on first use; it is the parent of every object for which add() is given no other.
    if (!services_) services_ = &SceneObject::create("Services").addComponent<Vt::Essentials::HierarchyServicesProvider>();
    return &services_->transform();
  }
  template <class T>
  T& add(const std::string& name, Transform* parent = nullptr) {
    SceneObject& o = SceneObject::create(name, parent ? parent : services());
    // The object is handed back inactive: the caller sets its fields and then activates it, so
    // start-up sees the final values.
    o.setActive(false);
    T& c = o.addComponent<T>();
    return c;
  }
  template <class T>
  T& make(const std::string& name, Transform* parent = nullptr) {
    T& c = add<T>(name, parent);
    c.sceneObject().setActive(true);
    return c;
  }
  PointerTypeManager& manager() {
    if (!manager_) manager_ = &make<PointerTypeManager>("PointerTypeManager");
    return *manager_;
  }
  // The manager and the detecting setter, started.
  PointerTypeSetter_Remap& setter() {
    // The manager comes first because the setter reports to it.
    manager();
    if (!setter_) {
      setter_ = &make<PointerTypeSetter_Remap>("PointerTypeSetter");
      // Only the first call runs frames; later calls return at once and do not disturb a test that
      // counts time.
      step(2);
    }
    return *setter_;
  }
  // Runs the queued work without advancing a frame.
  static void drain() { Vt::Essentials::Dependency::DependencySynchronizer::runQueue(); }

 private:
  // These pointers only remember objects of the scene and do not own them. A test that destroys
  // one of these objects must not ask for it again.
  Vt::Essentials::HierarchyServicesProvider* services_ = nullptr;
  PointerTypeManager* manager_ = nullptr;
  PointerTypeSetter_Remap* setter_ = nullptr;
};

}  // namespace remaptest
