// A humanoid that may jump, climb or crouch past what stops it; keeps the last gap found for
// the capsule's climb and its visuals.
#pragma once
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/tags_layers.h"
#include "engine/physics2d/collider_2d.h"
#include "entities/humanoid/gaps/gap_types.h"
#include "simulation/snapshots/snapshot_component.h"

namespace Morn::Entities::Humanoid {

class Capsule;

class GapAgent : public Vt::Snapshots::ASnapshotComponent {
  ENGINE_TYPE(GapAgent, "Morn.Entities.Humanoid.GapAgent", Vt::Snapshots::ASnapshotComponent)

 public:
  static void reflect(engine::TypeBuilder<GapAgent>& t);
  static void registerSceneMembers();

  GapAgent() = default;
  GapAgent(const GapAgent& o);

  [[nodiscard]] ObstacleGapSensorInput getGapSensorInput() const;
  [[nodiscard]] PhysicsEntity_Humanoid* humanoid() const { return humanoid_.get(); }
  // The capsule's head and body colliders, hidden from the agent's own rays.
  [[nodiscard]] const std::vector<engine::Collider2D*>& colliders() const { return colliders_; }

  engine::Ref<Capsule> capsule;
  engine::Ref<PhysicsEntity_Humanoid> humanoid_;
  engine::LayerMask layerMask{};
  float velocityThreshold = 0.2f;
  float lookAheadDistance = 0.25f;
  float minimumClimbHeight = 0.1f;
  float minimumJumpHeight = 0.005f;
  float minimumGapHeight = 0.9f;
  float maximumClimbHeight = 1.0f;
  bool canJump = true;
  bool canClimb = true;
  bool canCrouch = true;
  bool showRays = false;
  bool showIntervals = false;
  bool showGap = true;

  // --- recorded ---
  float GapMinimum = 0.0f;
  float GapMaximum = 0.0f;
  engine::Ref<engine::Collider2D> GapCollider;

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;

 private:
  void fillColliders();
  std::vector<engine::Collider2D*> colliders_;
};

}  // namespace Morn::Entities::Humanoid
