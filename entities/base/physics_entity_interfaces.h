// What level rules, bindings, widgets and movers read of an entity: the entity itself, the
// controlled form that one controller at a time may move, the controller marker and the
// entity counters.
#pragma once
#include <cstdint>

#include "engine/base/math/vec2.h"
#include "engine/physics2d/physics_types.h"
#include "framework/contracts/dependency_object_interface.h"
#include "simulation/spawning/flippable.h"

// Carried by every object that may drive an entity (entity handlers, movers); no operations.
class IEntityController {
 public:
  virtual ~IEntityController() = default;
};

class IPhysicsEntity : public virtual Vt::Essentials::IDependencyObject,
                       public virtual Vt::GameSDK::ConsistentPhysics::IFlippable {
 public:
  [[nodiscard]] virtual bool active() const = 0;
  [[nodiscard]] virtual bool grounded() const = 0;
  [[nodiscard]] virtual const engine::RayHit2D& groundHit() const = 0;
};

class IControlledEntity : public virtual IPhysicsEntity {
 public:
  [[nodiscard]] virtual IEntityController* entityController() const = 0;
  virtual void setEntityController(IEntityController* controller) = 0;
  // Active and driven by exactly this controller.
  [[nodiscard]] virtual bool isInControl(const IEntityController* controller) const = 0;
  [[nodiscard]] virtual float intersectionAreaPositionX() const = 0;
  [[nodiscard]] virtual engine::Vec2 forward() const = 0;
};

class IPhysicsEntitiesCounter {
 public:
  virtual ~IPhysicsEntitiesCounter() = default;
  [[nodiscard]] virtual int32_t count() const = 0;
  [[nodiscard]] virtual int32_t activeCount() const = 0;
};
