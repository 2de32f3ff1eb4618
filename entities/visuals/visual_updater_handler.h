// Collects the simulated time of the steps (after each physics step) and, once per frame,
// advances every humanoid model by exactly that time; outside a run the models animate freely.
#pragma once
#include <vector>

#include "entities/registry/physics_components_handler.h"
#include "simulation/stepper/physics_stepper.h"

namespace Morn::Entities::Visuals {

class AVisualUpdater;

class VisualUpdaterHandler : public APhysicsComponentsHandler<VisualUpdaterHandler, AVisualUpdater> {
  ENGINE_TYPE(VisualUpdaterHandler, "Morn.Entities.Visuals.VisualUpdaterHandler",
              Vt::Essentials::InitializationBehaviour<>)

 public:
  using SimulationState = Vt::GameSDK::ConsistentPhysics::PhysicsStepper::SimulationState;

  VisualUpdaterHandler() : handle_([this] { accumulatedTime += Vt::GameSDK::ConsistentPhysics::PhysicsStepper::deltaTime(); }) {}
  VisualUpdaterHandler(const VisualUpdaterHandler& o)
      : APhysicsComponentsHandler(o),
        animateInBuildAndTacticMode(o.animateInBuildAndTacticMode),
        handle_([this] { accumulatedTime += Vt::GameSDK::ConsistentPhysics::PhysicsStepper::deltaTime(); }) {}

  int32_t order() const override {
    return Vt::GameSDK::ConsistentPhysics::toOrder(
        Vt::GameSDK::ConsistentPhysics::MornConsistentServicesOrder::Order::VisualUpdaters);
  }
  Action updateConsistent() const override { return handle_; }
  void Register(AVisualUpdater* updater) override;
  void Unregister(AVisualUpdater* updater) override;

  // The once-per-frame pass (also callable by tests).
  void updateFrame();
  void onSimulationStateChanged(SimulationState state);
  [[nodiscard]] const std::vector<AVisualUpdater*>& visualUpdaters() const { return visualUpdaters_; }

  float accumulatedTime = 0.0f;
  bool animateInBuildAndTacticMode = true;

 protected:
  void onEnableEx() override;
  void onDisableEx() override;
  void onFrame() override { updateFrame(); }

 private:
  std::vector<AVisualUpdater*> visualUpdaters_;
  Action handle_;
  bool subscribed_ = false;
};

}  // namespace Morn::Entities::Visuals
