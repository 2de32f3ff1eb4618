// What a move action needs of a portal (a ladder or a door that carries a survivor up or
// down); the portal entity implements it.
#pragma once
#include "entities/directions/direction.h"

namespace Morn::Entities::Humanoid {
class PhysicsEntity_Protagonist;
}

namespace Morn::Tactics {

class IWaypointPortal {
 public:
  virtual ~IWaypointPortal() = default;
  [[nodiscard]] virtual bool canBeUsed(Directions::Direction direction) const = 0;
  virtual void usePortal(Entities::Humanoid::PhysicsEntity_Protagonist& survivor, Directions::Direction direction) = 0;
};

}  // namespace Morn::Tactics
