// Records the contacts the physics reports for its object's colliders, so that the collision
// sensor handler turns them into damage on the sensor's zone after the step.
#pragma once
#include <vector>

#include "engine/async/event.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"
#include "engine/physics2d/physics_types.h"
#include "entities/humanoid/damage/damage_zone.h"

namespace Morn::Entities::Humanoid {

class CollisionSensor : public engine::HostBehaviour {
  ENGINE_TYPE(CollisionSensor, "Morn.Entities.Humanoid.CollisionSensor", engine::HostBehaviour)

 public:
  static constexpr std::size_t kInitialCapacity = 4;
  static void reflect(engine::TypeBuilder<CollisionSensor>& t);

  CollisionSensor();
  CollisionSensor(const CollisionSensor& o);

  engine::Event<const engine::Collision2D&> Collided;
  engine::Event<const engine::Collision2D&> CollisionStayed;
  engine::Event<const engine::Collision2D&> CollisionExited;

  void throwCollisionEvent(const engine::Collision2D& collision) { Collided(collision); }

  [[nodiscard]] ADamageZone* damageZone() const { return damageZone_.get(); }
  [[nodiscard]] float impactDamageMultiplier() const { return _impactDamageMultiplier; }
  // The records of this step; slots are reused, so recording allocates nothing once warm.
  [[nodiscard]] std::size_t unhandeledCollisionCount() const { return count_; }
  [[nodiscard]] const engine::Collision2D& unhandeledCollision(std::size_t i) const { return records_[i]; }
  void record(const engine::Collision2D& collision);
  void clearUnhandeledCollisions() { count_ = 0; }

  bool searchDamageZoneInParent = false;
  float _impactDamageMultiplier = 1.0f;

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onCollisionBegin(const engine::Collision2D& collision) override;
  void onCollisionStay(const engine::Collision2D& collision) override;
  void onCollisionEnd(const engine::Collision2D& collision) override;

 private:
  void findDamageZone();
  engine::Ref<ADamageZone> damageZone_;
  std::vector<engine::Collision2D> records_;
  std::size_t count_ = 0;
};

}  // namespace Morn::Entities::Humanoid
