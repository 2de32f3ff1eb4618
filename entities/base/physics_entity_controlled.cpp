/*
 * Adds the current controller to the snapshot as a reference property, read and written through
 * the same getter and setter that movers use.
 */
#include "entities/base/physics_entity_controlled.h"

#include "simulation/snapshots/component_snapshot_attribute.h"

namespace Morn::Entities {

void PhysicsEntity_Controlled::reflect(engine::TypeBuilder<PhysicsEntity_Controlled>& t) {
  Vt::Snapshots::snapshotReferenceProperty(t, "EntityController", &PhysicsEntity_Controlled::entityController,
                                           &PhysicsEntity_Controlled::setEntityController);
}

}  // namespace Morn::Entities
