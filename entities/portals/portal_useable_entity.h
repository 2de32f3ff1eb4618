// What a portal and its mover need of an entity that can be carried through a portal (the
// survivors): the passage state, placement and the events along the path.
#pragma once
#include <string>

#include "engine/base/math/vec2.h"
#include "entities/base/physics_entity_interfaces.h"
#include "entities/directions/direction.h"

namespace Morn::Entities::Portals {

class Portal;

class IPortalUseableEntity : public virtual IControlledEntity {
 public:
  // Makes the portal mover its controller, remembers portal and direction, sets PortalValue 0.
  virtual void enterPortal(Portal* portal, Directions::Direction entryDirection) = 0;
  // Drops the controller and the portal.
  virtual void exitPortal(Portal* portal) = 0;
  [[nodiscard]] virtual Portal* currentPortal() const = 0;
  [[nodiscard]] virtual Directions::Direction portalEntryDirection() const = 0;
  [[nodiscard]] virtual float portalValue() const = 0;
  virtual void setPortalValue(float value) = 0;
  virtual void setPosition(engine::Vec2 position) = 0;
  virtual void handleEvent(Directions::Direction direction, const std::string& eventName) = 0;
};

}  // namespace Morn::Entities::Portals
