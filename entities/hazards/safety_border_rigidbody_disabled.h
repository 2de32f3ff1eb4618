// A trigger at the edge of the level that freezes every simulated body entering it (nothing
// falls for ever); a restart of the run lets them move again.
#pragma once
#include <vector>

#include "engine/core/ref.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "simulation/snapshots/snapshot_component.h"

namespace Morn::Entities::Hazards {

class SafetyBorderRigidbodyDisabled : public engine::HostBehaviour,
                                      public Vt::Snapshots::ISnapshotComponent,
                                      public Vt::Snapshots::IComplexComponentSnapshot {
  ENGINE_TYPE(SafetyBorderRigidbodyDisabled, "Morn.Entities.SafetyBorderRigidbodyDisabled", engine::HostBehaviour)

 public:
  SafetyBorderRigidbodyDisabled() = default;
  SafetyBorderRigidbodyDisabled(const SafetyBorderRigidbodyDisabled& o)
      : engine::HostBehaviour(o), Vt::Snapshots::ISnapshotComponent(o), Vt::Snapshots::IComplexComponentSnapshot(o) {}

  void beforeSnapshot() override {}
  Vt::Snapshots::SnapshotCallback beforeCreateSnapshot() const override { return {}; }
  Vt::Snapshots::SnapshotCallback afterRestoreSnapshot() const override;

  // Simulated again are the bodies that still exist; the list empties.
  void releaseBodies();
  [[nodiscard]] const std::vector<engine::Ref<engine::RigidBody2D>>& disabledBodies() const { return disabledBodies_; }

 protected:
  void onTriggerBegin(engine::Collider2D& other) override;

 private:
  std::vector<engine::Ref<engine::RigidBody2D>> disabledBodies_;
};

}  // namespace Morn::Entities::Hazards
