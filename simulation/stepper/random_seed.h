// Reseeds the global random generator with 0 (and restarts every audio item's sub-item
// sequence) at each run boundary, so that runs of the same construction start alike.
#pragma once
#include "engine/core/host_behaviour.h"
#include "simulation/stepper/physics_stepper.h"

namespace Vt::GameSDK::ConsistentPhysics {

class RandomSeed : public engine::HostBehaviour {
  ENGINE_TYPE(RandomSeed, "Vt.GameSDK.ConsistentPhysics.RandomSeed", engine::HostBehaviour)

 public:
  RandomSeed() = default;
  RandomSeed(const RandomSeed& o) : engine::HostBehaviour(o) {}
  static void reseed();

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;

 private:
  void onSimulationStateChanged(PhysicsStepper::SimulationState state);
  bool subscribed_ = false;
};

}  // namespace Vt::GameSDK::ConsistentPhysics
