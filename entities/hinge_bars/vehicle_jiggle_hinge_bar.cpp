/*
 * Captures where a bar sits relative to its vehicle body once at start-up, and stores the result
 * for the overridden hinge getters to return.
 */
#include "entities/hinge_bars/vehicle_jiggle_hinge_bar.h"

#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "utils/rotation_color_helpers.h"

namespace Morn::Entities::HingeBars {

void VehicleJiggleHingeBar::reflect(engine::TypeBuilder<VehicleJiggleHingeBar>& t) {
  t.field("parentRigidbody", &VehicleJiggleHingeBar::vehicleBody);
}

engine::Routine VehicleJiggleHingeBar::awakeEx() {
  co_yield WaitAll{AJiggleHingeBar::awakeEx()};
  if (!vehicleBody) {
    engine::Log::error("[VehicleJiggleHingeBar] No vehicle body to hang from on " + sceneObject().name(), this);
    // Nothing has been stored yet, so the hinge point stays at zero and the rotation at identity.
    co_return;
  }
  const engine::Transform& parent = vehicleBody->transform();
  // In the body's own frame the point stays valid while the vehicle moves; z is dropped for the 2D
  // hinge.
  const engine::Vec3 local = parent.inverseTransformPoint(transform().position());
  localHingePosition_ = {local.x, local.y};
  localToWorld_ = Vt::Essentials::Math::QuaternionHelper::fromToRotation(parent.rotation(), transform().rotation());
}

}  // namespace Morn::Entities::HingeBars
