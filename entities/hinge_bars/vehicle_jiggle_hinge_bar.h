// A loose bar hinged on a vehicle body: the jiggle hinge bar whose parent is an authored body,
// with its hinge point and rest orientation taken from where the bar sits at start-up.
#pragma once
#include "entities/hinge_bars/jiggle_hinge_bar.h"

namespace Morn::Entities::HingeBars {

class VehicleJiggleHingeBar : public AJiggleHingeBar {
  ENGINE_TYPE(VehicleJiggleHingeBar, "Morn.Entities.HingeBars.VehicleJiggleHingeBar", AJiggleHingeBar)

 public:
  static void reflect(engine::TypeBuilder<VehicleJiggleHingeBar>& t);
  VehicleJiggleHingeBar() = default;
  VehicleJiggleHingeBar(const VehicleJiggleHingeBar& o) : AJiggleHingeBar(o), vehicleBody(o.vehicleBody) {}

  [[nodiscard]] engine::Quat localToWorld() const override { return localToWorld_; }
  [[nodiscard]] engine::RigidBody2D* parentRigidbody() const override { return vehicleBody.get(); }
  [[nodiscard]] engine::Vec2 localHingePosition() const override { return localHingePosition_; }

  // The vehicle body, set in the editor.
  engine::Ref<engine::RigidBody2D> vehicleBody;

 protected:
  engine::Routine awakeEx() override;

 private:
  engine::Vec2 localHingePosition_{};
  engine::Quat localToWorld_ = engine::Quat::identity();
};

}  // namespace Morn::Entities::HingeBars
