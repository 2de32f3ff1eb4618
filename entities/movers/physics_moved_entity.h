// What the plain linear mover reads of an entity it pushes forward.
#pragma once
#include "engine/base/math/vec2.h"
#include "entities/base/physics_entity_interfaces.h"

namespace engine {
class RigidBody2D;
}

namespace Morn::Entities {

class IPhysicsMovedEntity : public virtual IControlledEntity {
 public:
  [[nodiscard]] virtual bool moving() const = 0;
  [[nodiscard]] virtual engine::RigidBody2D* movedBody() const = 0;
  [[nodiscard]] virtual float movementForce() const = 0;
  [[nodiscard]] virtual float maxRelativeMovementSpeed() const = 0;
};

}  // namespace Morn::Entities
