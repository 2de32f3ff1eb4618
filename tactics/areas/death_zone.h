// An area that kills: an entity that stays inside longer than `surviveTime` gets critical
// damage and a push on its damage zone (every step until it dies), or is switched off when it
// has no zone. Levels put one under their gaps, so whoever falls off the bridge dies.
#pragma once
#include "tactics/areas/physics_entity_intersection_area.h"

namespace Morn::Tactics {

class DeathZone : public APhysicsEntityIntersectionArea {
  ENGINE_TYPE(DeathZone, "DeathZone", APhysicsEntityIntersectionArea)

 public:
  static void reflect(engine::TypeBuilder<DeathZone>& t);
  static void registerSceneMembers();

  static constexpr float kImpulse = 10.0f;

  DeathZone() = default;
  DeathZone(const DeathZone& o) : APhysicsEntityIntersectionArea(o), surviveTime(o.surviveTime) {}

  int32_t order() const override { return 30; }

  // Simulated seconds an entity may stay inside before it dies.
  float surviveTime = 1.0f;

 protected:
  void beforePhysics() override;
};

}  // namespace Morn::Tactics
