/*
 * Admits entities by direction and remaining uses, then hands them over through enterPortal.
 * PhysicsObjectMover_Portal advances the passage, calling triggerEvents for each stretch covered
 * and exitPortal once the value reaches 1. The use count is part of the snapshots, so a restored
 * state also restores the remaining uses.
 */
#include "entities/portals/portal.h"

#include <algorithm>

#include "engine/base/log.h"
#include "entities/portals/physics_object_mover_portal.h"
#include "scenes/serialization/scene_attributes.h"
#include "scenes/serialization/scene_field_ids.h"
#include "simulation/snapshots/component_snapshot_attribute.h"

namespace Morn::Entities::Portals {

using Directions::Direction;

void Portal::reflect(engine::TypeBuilder<Portal>& t) {
  t.field("_portalDurationSteps", &Portal::_portalDurationSteps);
  t.field("_usageCount", &Portal::_usageCount);
  t.field("RefID", &Portal::RefID);
  t.field("_spline", &Portal::_spline);
  Vt::Snapshots::snapshotField(t, "usedCnt", &Portal::usedCnt);
}

void Portal::registerSceneMembers() {
  namespace ids = Vt::Serializer::SceneFieldIds::Portal;
  Vt::Serializer::SceneMembers::add<Portal>().data(ids::RefID, "RefID", &Portal::RefID);
}

// usedCnt is left out, so a copy does not inherit the uses of its source.
Portal::Portal(const Portal& o)
    : Vt::Snapshots::ASnapshotComponent(o),
      portalEvents(o.portalEvents),
      _portalDurationSteps(o._portalDurationSteps),
      _useableDirections(o._useableDirections),
      _usageCount(o._usageCount),
      _splineDirection(o._splineDirection),
      RefID(o.RefID),
      _spline(o._spline) {}

bool Portal::canBeUsed(Direction direction) const {
  const bool fromHere =
      std::find(_useableDirections.begin(), _useableDirections.end(), direction) != _useableDirections.end();
  // A limit of -1 means unlimited; a limit of 2 admits at counts 0 and 1 and refuses at 2.
  return fromHere && (_usageCount == -1 || usedCnt < _usageCount);
}

void Portal::usePortal(IPortalUseableEntity& entity, Direction entryDirection) {
  // A refused entity is left untouched and costs no use.
  if (!canBeUsed(entryDirection)) {
    engine::Log::error("Tried to use unusable portal!", this);
    return;
  }
  entity.enterPortal(this, entryDirection);
  ++usedCnt;
}

void Portal::exitPortal(IPortalUseableEntity& entity) { entity.exitPortal(this); }

void Portal::triggerEvents(IPortalUseableEntity& entity, float oldValue, float newValue) const {
  // An event at position 0 fires in the first step.
  const float o = oldValue == 0.0f ? -1.0f : oldValue;
  if (entity.portalEntryDirection() == Direction::Up) {
    for (const PortalEvent& e : portalEvents)
      if (o < e.normalizedPosition && e.normalizedPosition <= newValue) entity.handleEvent(Direction::Up, e.eventName);
  } else {
    // Downward travel mirrors the window: going from 0.25 to 0.5 covers positions from 0.5 up to
    // but not including 0.75. In the first step the upper bound becomes 2, so an event at position
    // 1 fires too.
    for (const PortalEvent& e : portalEvents)
      if (1.0f - newValue <= e.normalizedPosition && e.normalizedPosition < 1.0f - o)
        entity.handleEvent(Direction::Down, e.eventName);
  }
}

}  // namespace Morn::Entities::Portals
