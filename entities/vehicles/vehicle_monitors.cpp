/*
 * Feeds the cheat menu with live vehicle figures. The axle monitor listens to its zone's
 * ImpulseApplied event while enabled and keeps the last value and a count, whereas the velocity
 * monitor stores nothing and works out its speed on each read.
 */
#include "entities/vehicles/vehicle_monitors.h"

#include "core/cheats/cheat_gui_attributes.h"
#include "engine/core/transform.h"

namespace Morn::Entities::Vehicle {

using Vt::Essentials::CheatGui::CheatGuiDisplayable;
using Vt::Essentials::CheatGui::CheatGuiExtendedComponentTitle;

void VehicleMonitor::reflect(engine::TypeBuilder<VehicleMonitor>& t) { t.attr(CheatGuiExtendedComponentTitle{}); }

void DebugAxleMonitor::reflect(engine::TypeBuilder<DebugAxleMonitor>& t) {
  t.property("LastImpulse", &DebugAxleMonitor::lastImpulse).attr(CheatGuiDisplayable());
  t.property("ImpulseCount", &DebugAxleMonitor::impulseCount).attr(CheatGuiDisplayable());
}

void DebugAxleMonitor::onCreate() {
  // The base call looks up the vehicle, so leaving it out would make vehicle() return null.
  VehicleMonitor::onCreate();
  zone_ = sceneObject().getComponent<AxleDamageZone>();
}

void DebugAxleMonitor::onEnable() {
  // The flag keeps a repeated enable from subscribing twice, which would count each impulse
  // double.
  if (!zone_ || subscribed_) return;
  zone_->ImpulseApplied.add(this, &DebugAxleMonitor::impulseApplied);
  subscribed_ = true;
}

void DebugAxleMonitor::onDisable() {
  if (zone_ && subscribed_) zone_->ImpulseApplied.remove(this, &DebugAxleMonitor::impulseApplied);
  subscribed_ = false;
}

void DebugAxleMonitor::impulseApplied(float impulse, engine::Vec2 position) {
  (void)position;
  lastImpulse_ = impulse;
  // The count runs on across disabling and enabling, as neither resets it.
  ++impulseCount_;
}

void DebugVehicleVelocityMonitor::reflect(engine::TypeBuilder<DebugVehicleVelocityMonitor>& t) {
  t.property("ForwardSpeed", &DebugVehicleVelocityMonitor::forwardSpeed).attr(CheatGuiDisplayable());
}

float DebugVehicleVelocityMonitor::forwardSpeed() const {
  const Vehicle* v = vehicle();
  engine::RigidBody2D* body = v ? v->mainBody() : nullptr;
  if (!body) return 0.0f;
  const engine::Vec3 r = body->sceneObject().transform().right();
  // Makes forwards positive for either facing: a flipped vehicle moving at 5 against its body's
  // right reads 5, not -5.
  const float sign = v->flipped() ? -1.0f : 1.0f;
  return engine::dot(body->velocity(), engine::Vec2{r.x, r.y} * sign);
}

}  // namespace Morn::Entities::Vehicle
