// What a penetrating shot needs of a damage zone it passes through. Zones of humanoids, loose
// props and bridge links implement it (or an adaptor on their object does); the shot finds it
// on the hit body's object or its ancestors.
#pragma once
#include "engine/base/math/vec2.h"

namespace Morn::Entities::Humanoid {
class PhysicsEntity_Humanoid;
}

namespace Morn::Tactics {

class IShotDamageZone {
 public:
  virtual ~IShotDamageZone() = default;
  // The humanoid the zone belongs to, or none.
  [[nodiscard]] virtual Entities::Humanoid::PhysicsEntity_Humanoid* shotHumanoid() const = 0;
  // A bridge link: shots pass through without effect and without losing damage.
  [[nodiscard]] virtual bool passesShotsThrough() const { return false; }
  // A direct impulse and a direct damage at the hit point, along the shot.
  virtual void applyShotImpulse(engine::Vec2 position, engine::Vec2 direction, float impulse) = 0;
  virtual void applyShotDamage(engine::Vec2 position, engine::Vec2 direction, float damage) = 0;
  // How much of the shot's damage the zone takes up.
  [[nodiscard]] virtual float shotDamageThreshold(engine::Vec2 position) const = 0;
};

}  // namespace Morn::Tactics
