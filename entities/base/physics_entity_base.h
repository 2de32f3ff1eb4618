// Base of every simulated actor of a level (survivors, zombies, enemy humans, vehicles): lists
// itself in the scene's entity registry while enabled, keeps its facing, its alive flag and the
// result of its ground probe, and re-probes the ground after each physics step; a snapshot
// restore gives back the ground recorded with the snapshot.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "engine/base/math/vec2.h"
#include "engine/core/ref.h"
#include "engine/core/tags_layers.h"
#include "engine/core/transform.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/physics_types.h"
#include "entities/base/physics_entity_interfaces.h"
#include "entities/directions/direction.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "scenes/serialization/scene_attributes.h"
#include "simulation/snapshots/snapshot_component.h"

namespace Morn::Entities {

class PhysicsEntity_Base : public Vt::Essentials::InitializationBehaviour<>,
                           public virtual IPhysicsEntity,
                           public Vt::Snapshots::ISnapshotComponent,
                           public Vt::Snapshots::IComplexComponentSnapshot,
                           public Vt::Serializer::ISerializableReference {
  ENGINE_TYPE(PhysicsEntity_Base, "Morn.Entities.PhysicsEntity_Base", Vt::Essentials::InitializationBehaviour<>)

 public:
  static void reflect(engine::TypeBuilder<PhysicsEntity_Base>& t);
  // The members level scene files carry.
  static void registerSceneMembers();

  PhysicsEntity_Base() = default;
  // Copies the authored values; run-time state (ground hit, last facing) starts fresh.
  PhysicsEntity_Base(const PhysicsEntity_Base& o);

  // --- scene identity (-1 in a reference field means none) ---
  [[nodiscard]] int32_t getRefID() const override { return refID_; }
  void setRefID(int32_t id) override { refID_ = id; }

  // --- authored probe settings ---
  [[nodiscard]] float groundCheckRayLength() const { return _groundCheckRayLength; }
  [[nodiscard]] engine::LayerMask groundedCheckLayerMask() const { return _groundedCheckLayerMask; }

  // --- IPhysicsEntity ---
  [[nodiscard]] bool active() const override { return _active; }
  // Stores only a new value, then tells dependants (counters, bindings, visibilities).
  virtual void setActive(bool value);
  [[nodiscard]] bool grounded() const override { return groundHit_.collider != nullptr; }
  [[nodiscard]] const engine::RayHit2D& groundHit() const override { return groundHit_; }
  // Only the entity's own ground probe writes it.
  void setGroundHit(const engine::RayHit2D& hit) {
    groundHit_ = hit;
    groundCollider_.reset();
    groundTracked_ = false;
  }
  // A hit a probe of the world just returned: its collider lives now, so the entity can tell
  // later whether it still does (a snapshot restore gives back only a ground that exists).
  void setProbedGroundHit(const engine::RayHit2D& hit) {
    groundHit_ = hit;
    groundCollider_ = hit.collider;
    groundTracked_ = true;
  }

  // --- IFlippable: stores a new value only; children follow at the next frame update ---
  [[nodiscard]] bool flipped() const override { return _flipped; }
  void setFlipped(bool value) override {
    if (_flipped != value) _flipped = value;
  }

  [[nodiscard]] bool waiting() const { return waiting_; }
  void setWaiting(bool value) { waiting_ = value; }

  // Ground normal turned clockwise while grounded, else zero.
  [[nodiscard]] engine::Vec2 groundTangent() const;
  // The transform's right axis in the plane, negated when flipped.
  [[nodiscard]] virtual engine::Vec2 forward() const;
  [[nodiscard]] virtual Directions::Direction lookDirection() const {
    return _flipped ? Directions::Direction::Left : Directions::Direction::Right;
  }
  [[nodiscard]] virtual float intersectionAreaPositionX() const;

  // Ground probe (while playing) then the subclass's own properties.
  void updateProperties();
  // Run start hook, called by the registry before the first update.
  virtual void initializeEntity() {}

  // --- snapshots ---
  void beforeSnapshot() override {}
  Vt::Snapshots::SnapshotCallback beforeCreateSnapshot() const override;
  Vt::Snapshots::SnapshotCallback afterRestoreSnapshot() const override;

  // Children turned to face the other way when the facing changes.
  std::vector<engine::Ref<engine::Transform>> _flippableChilds;
  float _groundCheckRayLength = 0.1f;
  engine::LayerMask _groundedCheckLayerMask;

 protected:
  virtual void _updateProperties() {}
  virtual void updateGroundMeta() {}

  void onEnableEx() override;
  void onDisableEx() override;
  void onFrame() override;

  bool _flipped = false;
  bool _lastFlipped = false;
  bool _active = true;

 private:
  int32_t refID_ = 0;
  engine::RayHit2D groundHit_{};
  // The ground hit when each snapshot was recorded. A restore gives it back instead of
  // probing: the bodies below the entity are restored after it, and the world a probe would
  // ask is the last run's, so a probe there would not find the ground the first run had.
  struct RecordedGround {
    engine::RayHit2D hit;
    engine::Ref<engine::Collider2D> collider;  // none once the ground is gone
    bool tracked = false;                      // from a probe: `collider` tells whether it lives
  };
  std::map<int32_t, RecordedGround> snapshotGround_;
  // The collider of groundHit_, which knows when it is gone (the hit's own pointer does not).
  engine::Ref<engine::Collider2D> groundCollider_;
  bool groundTracked_ = false;
  bool waiting_ = false;
};

}  // namespace Morn::Entities
