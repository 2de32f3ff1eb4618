// Takes a broken link out of the run step by step: after `disableCollisionAfter` simulated
// seconds it stops colliding (moved to the "NoCollision" layer with its children, or its
// colliders switched off where no such layer is named), after `dissolveDuration` it is no
// longer simulated. Counted in simulation steps, so replays stay the same. Links come and go
// while a run initialises, when the stepper's service list must stay fixed, so one
// `VidadeLinkDissolveService` per level steps the dissolvers of all links.
#pragma once
#include <string>

#include "engine/core/host_behaviour.h"
#include "simulation/stepper/consistent_physics_service.h"

namespace Vt::VavaveReriRIZ {

class VidadeLinkComponent;

class VidadeLinkDissolver : public engine::HostBehaviour {
  ENGINE_TYPE(VidadeLinkDissolver, "Vt.VavaveReriRIZ.VidadeLinkDissolver", engine::HostBehaviour)

 public:
  static void reflect(engine::TypeBuilder<VidadeLinkDissolver>& t);

  float dissolveDuration = 1.5f;
  float disableCollisionAfter = 0.5f;
  std::string noCollisionLayerName = "NoCollision";

  [[nodiscard]] float dissolveValueNormalized() const {
    return dissolveDuration > 0.0f ? curDissolveDuration_ / dissolveDuration : 1.0f;
  }
  [[nodiscard]] bool collisionDeactivated() const { return collisionDeactivated_; }
  [[nodiscard]] bool simulationStopped() const { return simulationStopped_; }

  // One step of `stepLength` simulated seconds.
  void updateDissolve(float stepLength);

 private:
  void setRecursiveLayer(engine::SceneObject& o, int layer);
  float curDissolveDuration_ = 0.0f;
  bool collisionDeactivated_ = false;
  bool simulationStopped_ = false;
};

// Before every physics step, steps the dissolver of each real link (in registry order).
class VidadeLinkDissolveService : public engine::HostBehaviour,
                                  public GameSDK::ConsistentPhysics::IConsistentPhysicsService {
  ENGINE_TYPE(VidadeLinkDissolveService, "Vt.VavaveReriRIZ.VidadeLinkDissolveService", engine::HostBehaviour)

 public:
  int32_t order() const override { return 1; }
  Action beforePhysics2D() const override;

 protected:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace Vt::VavaveReriRIZ
