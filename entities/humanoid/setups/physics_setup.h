// Base of a humanoid's interchangeable bodies (the upright capsule, the ragdoll, the gibbed
// pieces): only the setup named by the humanoid's state is enabled and stepped.
#pragma once
#include <vector>

#include "engine/base/math/vec2.h"
#include "engine/core/ref.h"
#include "engine/physics2d/collider_2d.h"
#include "entities/humanoid/humanoid_start_configuration.h"
#include "entities/humanoid/humanoid_state.h"
#include "simulation/snapshots/snapshot_component.h"

namespace Morn::Entities::Humanoid {

class PhysicsEntity_Humanoid;

class APhysicsSetup : public Vt::Snapshots::ASnapshotComponent {
  ENGINE_TYPE(APhysicsSetup, "Morn.Entities.Humanoid.APhysicsSetup", Vt::Snapshots::ASnapshotComponent)

 public:
  static void reflect(engine::TypeBuilder<APhysicsSetup>& t);

  APhysicsSetup() = default;
  // The authored values; `colliders` is filled anew by the copy's own creation.
  APhysicsSetup(const APhysicsSetup& o) : Vt::Snapshots::ASnapshotComponent(o), physicsEntity_Humanoid(o.physicsEntity_Humanoid) {}

  [[nodiscard]] virtual PhysicsSetup physicsSetup() const = 0;
  [[nodiscard]] virtual engine::Vec2 velocity() const = 0;
  virtual void setVelocity(engine::Vec2 value) = 0;
  // Places the bodies for a fresh start.
  virtual void initialize(const PhysicsEntity_Humanoid_StartConfiguration& start) { (void)start; }
  // The per-step work of the current intent.
  virtual void consistentUpdate() {}

  // The setup's own colliders, hidden from the humanoid's queries; the list object never changes.
  [[nodiscard]] const std::vector<engine::Collider2D*>& colliders() const { return colliders_; }
  [[nodiscard]] bool initialized() const { return initialized_; }
  // The humanoid went back to its pool: the next enabling applies the start configuration again.
  void onPoolableObjectDeactivated() { initialized_ = false; }

  engine::Ref<PhysicsEntity_Humanoid> physicsEntity_Humanoid;

 protected:
  // Registers with the humanoid as the body of physicsSetup().
  void onCreate() override;
  void onDestroy() override;
  // Applies the start configuration once per pooled life.
  void onEnable() override;

  std::vector<engine::Collider2D*> colliders_;

 private:
  bool initialized_ = false;
};

}  // namespace Morn::Entities::Humanoid
