#include "entities/portals/physics_object_mover_portal.h"

#include <algorithm>

#include "entities/portals/portal.h"

namespace Morn::Entities::Portals {

void PhysicsObjectMover_Portal::moveObjects() {
  for (IPortalUseableEntity* e : entities()) move(*e);
}

void PhysicsObjectMover_Portal::move(IPortalUseableEntity& entity) {
  if (!entity.isInControl(this)) return;
  Portal* portal = entity.currentPortal();
  // Without a portal the traveller waits; the others still move (a bad portal must not hold
  // every traveller, and a duration of 0 steps passes in one step).
  if (!portal) return;
  const int32_t duration = std::max(portal->portalDurationSteps(), 1);
  const float old = entity.portalValue();
  const float value = std::min(old + 1.0f / static_cast<float>(duration), 1.0f);
  entity.setPortalValue(value);
  engine::Vec2 position;
  if (SplinePath* path = portal->spline())
    position = path->evaluatePosition(entity.portalEntryDirection() == portal->splineDirection() ? value : 1.0f - value);
  portal->triggerEvents(entity, old, value);
  if (portal->spline()) entity.setPosition(position);
  if (value >= 1.0f) portal->exitPortal(entity);
}

}  // namespace Morn::Entities::Portals
