// Particle effects that advance with the simulation steps instead of the frame clock, so a
// break or a blast throws the same dust in every run and holds still while the run is paused.
// The handler is the level's one simulation service for them (Order Timelines, after the
// physics step); each effect's stepper hands its particle systems to the handler while it is
// enabled, which effects spawned in the middle of a step may do.
#pragma once
#include <vector>

#include "engine/core/host_behaviour.h"
#include "engine/render/particle_system.h"
#include "framework/singletons/singleton_host_behaviour.h"
#include "simulation/stepper/consistent_physics_service.h"

namespace Vt::GameSDK {

class ConsistentParticleSystemsHandler : public Essentials::SingletonHostBehaviour<ConsistentParticleSystemsHandler>,
                                         public ConsistentPhysics::IConsistentPhysicsService {
  ENGINE_TYPE(ConsistentParticleSystemsHandler, "Vt.GameSDK.ConsistentParticleSystemsHandler", engine::HostBehaviour)

 public:
  ConsistentParticleSystemsHandler();
  ConsistentParticleSystemsHandler(const ConsistentParticleSystemsHandler& o);

  void add(engine::ParticleSystem* system);
  void remove(engine::ParticleSystem* system);
  [[nodiscard]] const std::vector<engine::ParticleSystem*>& systems() const { return systems_; }
  // Advances every handed-in system by one simulation step.
  void stepAll();

  int32_t order() const override;
  Action updateConsistent() const override { return step_; }

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  std::vector<engine::ParticleSystem*> systems_;
  Action step_;
  bool registered_ = false;
};

// On an effect's root: its particle systems (children included) follow the simulation steps.
class ConsistentParticleSystemStepper : public engine::HostBehaviour {
  ENGINE_TYPE(ConsistentParticleSystemStepper, "Vt.GameSDK.ConsistentParticleSystemStepper", engine::HostBehaviour)

 public:
  ConsistentParticleSystemStepper() = default;
  ConsistentParticleSystemStepper(const ConsistentParticleSystemStepper& o) : HostBehaviour(o) {}

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;

 private:
  std::vector<engine::ParticleSystem*> systems_;
  bool added_ = false;
};

}  // namespace Vt::GameSDK
