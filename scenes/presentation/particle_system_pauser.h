// Pauses the particle system on its object (with its children) while the simulation is
// paused, and lets it go on when the simulation resumes.
#pragma once
#include "engine/async/event.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"
#include "engine/render/particle_system.h"
#include "simulation/stepper/physics_stepper.h"

namespace Vt::GameSDK {

class ParticleSystemPauser : public engine::HostBehaviour {
  ENGINE_TYPE(ParticleSystemPauser, "Vt.GameSDK.ParticleSystemPauser", engine::HostBehaviour)

 public:
  ParticleSystemPauser() = default;
  ParticleSystemPauser(const ParticleSystemPauser& o) : HostBehaviour(o) {}

  [[nodiscard]] engine::ParticleSystem* particleSystem() const { return particleSystem_.get(); }
  void onSimulationStateChanged(ConsistentPhysics::PhysicsStepper::SimulationState state);

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void unsubscribe();

  engine::Ref<engine::ParticleSystem> particleSystem_;
  engine::Ref<ConsistentPhysics::PhysicsStepper> stepper_;
  engine::EventToken token_;
};

}  // namespace Vt::GameSDK
