/*
 * Starts a countdown whenever the object is enabled and has the timer handler watch it until the
 * object is disabled.
 */
#include "entities/vehicles/explode_vehicle_damage_zone.h"

#include "entities/timers/timer_handler.h"
#include "simulation/snapshots/component_snapshot_attribute.h"
#include "simulation/stepper/physics_stepper.h"

namespace Morn::Entities::Vehicle {

void ExplodeVehicleDamageZone::reflect(engine::TypeBuilder<ExplodeVehicleDamageZone>& t) {
  t.field("time", &ExplodeVehicleDamageZone::time);
  Vt::Snapshots::snapshotField(t, "detonationTime", &ExplodeVehicleDamageZone::detonationTime);
}

void ExplodeVehicleDamageZone::onCreate() { vehicleDamageZone_ = sceneObject().getComponent<VehicleDamageZone>(); }

void ExplodeVehicleDamageZone::onEnable() {
  // An absolute simulated time: enabled at 3 s with time = 2, it ends at 5 s. Set before
  // registering, so the handler never sees an old value.
  detonationTime = Vt::GameSDK::ConsistentPhysics::PhysicsStepper::time() + time;
  if (TimerHandler* handler = TimerHandler::instance()) handler->Register(this);
}

void ExplodeVehicleDamageZone::onDisable() {
  if (TimerHandler::doesSingletonInstanceExist()) TimerHandler::instance()->Unregister(this);
}

}  // namespace Morn::Entities::Vehicle
