// One destructible part of a humanoid (head, torso, legs): impacts above its threshold knock
// the humanoid over, a single damage above its threshold destroys it for good.
#pragma once
#include "engine/async/event.h"
#include "engine/base/math/vec2.h"
#include "engine/core/ref.h"
#include "entities/movers/destroyable_part.h"
#include "simulation/snapshots/snapshot_component.h"

namespace Morn::Entities::Humanoid {

class PhysicsEntity_Humanoid;

class BodyPart : public Vt::Snapshots::ASnapshotComponent, public IDestroyablePart {
  ENGINE_TYPE(BodyPart, "Morn.Entities.Humanoid.BodyPart", Vt::Snapshots::ASnapshotComponent)

 public:
  static void reflect(engine::TypeBuilder<BodyPart>& t);

  BodyPart() = default;
  BodyPart(const BodyPart& o);

  // (part, destroyed), raised when the flag changes.
  engine::Event<BodyPart*, bool> destroyedChanged;
  // Every impact the part receives.
  engine::Event<float> Impacted;

  virtual void impact(float impact, engine::Vec2 direction);
  virtual void damage(float damage, engine::Vec2 direction);
  // Raises Impacted; above the threshold the humanoid is hit (queued for its next pass).
  void impact(float impact, float threshold);
  // Destroys the part when the damage is above the threshold; damage never adds up.
  void damage(float damage, float threshold);
  void destroyPart() { setDestroyed(true); }

  [[nodiscard]] bool destroyed() const { return _destroyed; }
  // What the expanding capsules that shrink after a lost part read.
  [[nodiscard]] bool isPartDestroyed() const override { return _destroyed; }
  void setDestroyed(bool value);
  [[nodiscard]] float getDestructionDamageThreshold() const { return destructionDamageThreshold; }

  float destructionDamageThreshold = 3000.0f;
  float swapToRagdollImpactThreshold = 25.0f;
  engine::Ref<PhysicsEntity_Humanoid> physicsEntity_Humanoid;
  bool logDamages = false;

 protected:
  void logDamage(float damage, engine::Vec2 direction) const;

 private:
  bool _destroyed = false;
};

}  // namespace Morn::Entities::Humanoid
