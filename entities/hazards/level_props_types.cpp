/*
 * Hands the level prop classes to the type registry in one call, then lets four of them declare
 * their scene members. The registry is a parameter, while the scene member calls take no argument
 * and so keep their result elsewhere. A new prop needs a line in the first group, and one in the
 * second if it has scene members of its own.
 */
#include "entities/hazards/level_props_types.h"

#include "engine/core/type_registry.h"
#include "entities/explosives/explosive_object.h"
#include "entities/explosives/explosive_object_damage_zone_destroyed_explode.h"
#include "entities/explosives/explosive_object_handler.h"
#include "entities/explosives/link_explosion_target.h"
#include "entities/hazards/cannonball.h"
#include "entities/hazards/destroyable_object_module.h"
#include "entities/hazards/destruction_effect_spawner.h"
#include "entities/hazards/safety_border_rigidbody_disabled.h"
#include "entities/movers/expanding_capsule_collider.h"
#include "entities/movers/physics_object_mover_linear.h"
#include "entities/movers/rotator.h"
#include "entities/portals/physics_object_mover_portal.h"
#include "entities/portals/portal.h"
#include "entities/portals/spline_path.h"
#include "entities/timers/consistent_destroy_in_seconds.h"
#include "entities/timers/consistent_destroy_in_seconds_handler.h"
#include "entities/timers/scale_link_collider.h"
#include "entities/timers/timer_handler.h"
#include "entities/vehicles/axle_damage_zone.h"
#include "entities/vehicles/debug_vehicle_monitors_handler.h"
#include "entities/vehicles/explode_vehicle_damage_zone.h"
#include "entities/vehicles/is_engine_destroyed_visibility.h"
#include "entities/vehicles/vehicle.h"
#include "entities/vehicles/vehicle_damage_zone.h"
#include "entities/vehicles/vehicles_handler.h"

namespace Morn::Entities {

void registerLevelPropsTypes(engine::TypeRegistry& registry) {
  registry.add<TimerHandler>();
  registry.add<ConsistentDestroyInSeconds>();
  registry.add<ConsistentDestroyInSecondsHandler>();
  registry.add<ScaleLinkCollider>();
  registry.add<Explosives::ExplosiveObject>();
  registry.add<Explosives::ExplosiveObjectHandler>();
  registry.add<Explosives::ExplosiveObjectDamageZoneDestroyedExplode>();
  registry.add<Explosives::LinkExplosionTarget>();
  // The namespace and the class in it share one name, hence the doubled qualifier.
  registry.add<Vehicle::Vehicle>();
  registry.add<Vehicle::VehiclesHandler>();
  registry.add<Vehicle::VehicleDamageZone>();
  registry.add<Vehicle::ExplodeVehicleDamageZone>();
  registry.add<Vehicle::AxleDamageZone>();
  registry.add<Vehicle::VehicleMonitor>();
  registry.add<Vehicle::DebugAxleMonitor>();
  registry.add<Vehicle::DebugVehicleVelocityMonitor>();
  registry.add<Vehicle::DebugVehicleMonitorsHandler>();
  registry.add<IsEngineDestroyedVisibility>();
  // Listed here as a type and again below for its scene members; the two sets differ, since _order
  // is reflected but is not a scene member.
  registry.add<Hazards::Cannonball>();
  registry.add<Hazards::SafetyBorderRigidbodyDisabled>();
  registry.add<Hazards::DestroyableObjectModule>();
  // Works together with the module registered just before it: at creation the spawner looks for
  // that module on its own object and takes over its damage zone.
  registry.add<Hazards::DestructionEffectSpawner>();
  registry.add<Portals::SplinePath>();
  registry.add<Portals::Portal>();
  registry.add<Portals::PhysicsObjectMover_Portal>();
  registry.add<PhysicsObjectMover_Linear>();
  registry.add<ExpandingCapsuleCollider>();
  registry.add<Rotator>();
  // No include above carries this type's name; it arrives through one of the other headers, so
  // check this line before dropping an include that seems unneeded.
  registry.add<MoveObjectTo>();
  // These are static calls on the classes themselves, so no instance of a prop has to exist yet.
  Explosives::ExplosiveObject::registerSceneMembers();
  Hazards::Cannonball::registerSceneMembers();
  Portals::Portal::registerSceneMembers();
  Vehicle::Vehicle::registerSceneMembers();
}

}  // namespace Morn::Entities
