// Destroys, after each physics step, the registered run-time objects whose simulated lifetime is
// over, and every one of them when the run stops or snapshot 0 is restored.
#pragma once
#include <vector>

#include "framework/singletons/singleton_initialization_behaviour.h"
#include "entities/timers/consistent_destroyable.h"
#include "simulation/snapshots/snapshot_component.h"
#include "simulation/stepper/consistent_physics_service.h"
#include "simulation/stepper/physics_stepper.h"

namespace Morn::Entities {

class ConsistentDestroyInSecondsHandler
    : public Vt::Essentials::SingletonInitializationBehaviour<ConsistentDestroyInSecondsHandler>,
      public Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsService,
      public Vt::Snapshots::IComplexComponentSnapshot,
      public Vt::Snapshots::ISnapshotComponent {
  ENGINE_TYPE(ConsistentDestroyInSecondsHandler, "Morn.Entities.ConsistentDestroyInSecondsHandler",
              Vt::Essentials::InitializationBehaviour<>)

 public:
  using Action = Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsService::Action;
  using SimulationState = Vt::GameSDK::ConsistentPhysics::PhysicsStepper::SimulationState;

  ConsistentDestroyInSecondsHandler();
  ConsistentDestroyInSecondsHandler(const ConsistentDestroyInSecondsHandler& o);

  int32_t order() const override {
    return Vt::GameSDK::ConsistentPhysics::toOrder(
        Vt::GameSDK::ConsistentPhysics::MornConsistentServicesOrder::Order::ConsistentDestroyInSeconds);
  }
  Action updateConsistent() const override { return handle_; }
  Vt::Snapshots::SnapshotCallback beforeCreateSnapshot() const override { return {}; }
  Vt::Snapshots::SnapshotCallback afterRestoreSnapshot() const override { return afterRestore_; }
  void beforeSnapshot() override {}

  // Appends; objects leave when the handler destroys them.
  void Register(IConsistentDestroyable* destroyable);
  // One pass: destroys, in list order, what requires destruction.
  void handle();
  // Destroys every registered object that is not destroyed yet and empties the list.
  void destroyObjects();
  // Drops an object that is going away by other means.
  void forget(IConsistentDestroyable* destroyable);

  [[nodiscard]] const std::vector<IConsistentDestroyable*>& consistentDestroyables() const { return destroyables_; }

 protected:
  void onEnableEx() override;
  void onDisableEx() override;

 private:
  void onSimulationStateChanged(SimulationState state);

  std::vector<IConsistentDestroyable*> destroyables_;
  std::vector<IConsistentDestroyable*> toDestroy_;
  Action handle_;
  Vt::Snapshots::SnapshotCallback afterRestore_;
  engine::EventToken stateSubscription_{};
  engine::Ref<Vt::GameSDK::ConsistentPhysics::PhysicsStepper> subscribedStepper_;
};

}  // namespace Morn::Entities
