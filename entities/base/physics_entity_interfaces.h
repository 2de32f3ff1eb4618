// What level rules, bindings, widgets and movers read of an entity: the entity itself, the
// controlled form that one controller at a time may move, the controller marker, the entity
// counters, and the survivor's side of waypoints, portals and named events.
#pragma once
#include <cstdint>
#include <string>

#include "engine/async/event.h"
#include "engine/base/math/vec2.h"
#include "engine/physics2d/physics_types.h"
#include "entities/directions/direction.h"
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

namespace Morn::Entities::Portals {
class Portal;
}

// Receives named events (from a portal's path) and passes them on to whoever listens, such as
// the entity's visual.
class IEventHandlingEntity {
 public:
  virtual ~IEventHandlingEntity() = default;
  [[nodiscard]] virtual engine::Event<Morn::Directions::Direction, std::string>& onEvent() = 0;
  virtual void handleEvent(Morn::Directions::Direction direction, const std::string& eventName) = 0;
};

// What waypoints and their actions do with an entity that takes decisions (a survivor).
class IWaypointUseableEntity : public virtual IControlledEntity, public virtual IEventHandlingEntity {
 public:
  [[nodiscard]] virtual bool canTriggerWaypoint() const = 0;
  [[nodiscard]] virtual Morn::Directions::Direction lookDirection() const = 0;
  // Depth of the entity's visual (waypoint markers are drawn in front of it).
  [[nodiscard]] virtual float visualPositionZ() const = 0;
  // Stops the entity dead and begins the action.
  virtual void performWaypointAction() = 0;
  virtual void finishedWaypointAction() = 0;
  virtual void setAimDirection(engine::Vec2 direction) = 0;
  virtual void stop() = 0;
  virtual void setPosition(engine::Vec2 position) = 0;
};

// An entity a portal can carry along its path: the passage state the portal mover drives.
class IPortalUseableEntity : public virtual IWaypointUseableEntity {
 public:
  // Makes the portal mover its controller, remembers portal and direction, sets PortalValue 0.
  virtual void enterPortal(Morn::Entities::Portals::Portal* portal, Morn::Directions::Direction entryDirection) = 0;
  // Drops the controller and the portal.
  virtual void exitPortal(Morn::Entities::Portals::Portal* portal) = 0;
  [[nodiscard]] virtual Morn::Entities::Portals::Portal* currentPortal() const = 0;
  [[nodiscard]] virtual Morn::Directions::Direction portalEntryDirection() const = 0;
  [[nodiscard]] virtual float portalValue() const = 0;
  virtual void setPortalValue(float value) = 0;
};
