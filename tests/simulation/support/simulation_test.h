// Test support: an engine with the framework and simulation types, one fixed step per frame,
// and helpers to build a level with a state manager and a physics stepper.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/testing/engine_test.h"
#include "framework/framework_types.h"
#include "framework/lookup/top_down_services_provider.h"
#include "framework/queue/dependency_synchronizer.h"
#include "framework/states/state_manager.h"
#include "simulation/physics_scene/consistent_physics_scene.h"
#include "simulation/simulation_types.h"
#include "simulation/stepper/physics_stepper.h"

namespace simtest {

using Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsService;
using Vt::GameSDK::ConsistentPhysics::PhysicsStepper;
using State = PhysicsStepper::SimulationState;

// A service that writes "<name>:<phase>:<Step>" into a shared journal and may run extra code.
struct JournalService : IConsistentPhysicsService {
  std::string name;
  int32_t orderValue = 0;
  // Not owned; the list must outlive the service.
  std::vector<std::string>* journal = nullptr;
  // Looked up at each call, so a test may set or clear them in the middle of a run.
  std::function<void()> onBefore, onUpdate, onInit;
  // A false flag makes the matching getter return an empty action, as a service without that phase
  // does. Set the flags before registering.
  bool hasInit = true, hasBefore = true, hasUpdate = true;

  JournalService(std::string n, int32_t o, std::vector<std::string>* j) : name(std::move(n)), orderValue(o), journal(j) {}
  int32_t order() const override { return orderValue; }
  Action initializeSimulation() const override {
    if (!hasInit) return {};
    // The action holds this service's address, so the service must stay alive and in place while
    // the stepper may call it.
    return [this] {
      journal->push_back(name + ":init");
      if (onInit) onInit();
    };
  }
  Action beforePhysics2D() const override {
    if (!hasBefore) return {};
    return [this] {
      // The line is written before the extra code runs, so it remains even if onBefore throws. The
      // step is read at call time: "early" in the first step gives "early:before:0".
      journal->push_back(name + ":before:" + std::to_string(PhysicsStepper::step()));
      if (onBefore) onBefore();
    };
  }
  Action updateConsistent() const override {
    if (!hasUpdate) return {};
    return [this] {
      journal->push_back(name + ":update:" + std::to_string(PhysicsStepper::step()));
      if (onUpdate) onUpdate();
    };
  }
};

class SimulationTest : public engine::testing::EngineTest {
 protected:
  // Equal times give one fixed step per frame, so at speed 1 step(n) advances a running stepper by
  // n steps.
  engine::HeadlessConfig config() const override {
    engine::HeadlessConfig c;
    c.frameTime = 0.02;
    c.fixedDelta = 0.02;
    return c;
  }
  // Types are registered before the empty scene starts, the physics scene after it.
  void SetUp() override {
    EngineTest::SetUp();
    Vt::Essentials::registerFrameworkTypes(app().types());
    registerSimulationTypes(app().types());
    startEmpty();
    Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene::registerPhysicScene(app().scenes());
  }

  // "Ingame" with Intro, BuildMode, SimulateMode, Pause, TacticMode; SimulateMode runs, Pause and
  // TacticMode pause, entering BuildMode stops, SimulateMode -> SimulateMode restarts.
  PhysicsStepper& makeLevel(std::function<void(PhysicsStepper&)> configure = {}) {
    engine::SceneObject& services = engine::SceneObject::create("Services");
    services.addComponent<Vt::Essentials::HierarchyServicesProvider>();
    engine::SceneObject& states = engine::SceneObject::create("States", &services.transform());
    states.setActive(false);
    stateManager = &states.addComponent<Vt::Essentials::StateManager>();
    Vt::Essentials::LayerDefinitionSettings s;
    s.layer = "Ingame";
    s.state = "BuildMode";
    // Needed for the restart: without it, setting SimulateMode while already in it would not count
    // as a transition.
    s.allowSameStateTransitions = true;
    stateManager->layerDefinitions = {Vt::Essentials::LayerDefinition(s)};
    states.setActive(true);

    engine::SceneObject& so = engine::SceneObject::create("Stepper", &services.transform());
    so.setActive(false);
    stepper = &so.addComponent<PhysicsStepper>();
    using Vt::Essentials::LayerState;
    using Vt::Essentials::LayerStateTransition;
    using Sel = LayerStateTransition::StateSelector;
    stepper->simulatingLayerStates = {LayerState("Ingame", "SimulateMode")};
    stepper->pauseLayerStates = {LayerState("Ingame", "Pause"), LayerState("Ingame", "TacticMode")};
    stepper->resetLayerStateTransitions = {
        LayerStateTransition("Ingame", Sel::Any, Sel::Specific, "", "BuildMode"),
        LayerStateTransition("Ingame", Sel::Specific, Sel::Specific, "SimulateMode", "SimulateMode")};
    // Runs after the defaults, so it can replace them, and before activation, so the stepper wakes
    // with the final settings.
    if (configure) configure(*stepper);
    so.setActive(true);
    // Two frames and a run of the dependency queue let pending setup finish before a test changes
    // states.
    step(2);
    drain();
    return *stepper;
  }
  void setState(const std::string& state) { stateManager->set("Ingame", state); }
  // Frames until the stepper steps (or `maxFrames` passed).
  bool runUntilStepping(int maxFrames = 20) {
    // Both conditions are needed, as stepping alone does not say that the initialization is done.
    // Returns false when the frames run out.
    return app().stepUntil([this] { return stepper->isStepping() && stepper->isSimulationInitialized(); }, maxFrames);
  }
  static void drain() { Vt::Essentials::Dependency::DependencySynchronizer::runQueue(); }

  // Both pointers are null until makeLevel sets them, so setState and runUntilStepping need it
  // first. The scene objects hold the components; these only point to them.
  Vt::Essentials::StateManager* stateManager = nullptr;
  PhysicsStepper* stepper = nullptr;
};

}  // namespace simtest
