// Test support: a two-wheeled vehicle (chassis box, two wheels on motorised wheel joints) with an
// engine noise that counts its switching, optionally with a body damage zone.
#pragma once
#include <limits>

#include "engine/core/scene_object.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/joint_2d.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "entities/vehicles/engine_noise_source.h"
#include "entities/vehicles/vehicle.h"
#include "entities/vehicles/vehicle_damage_zone.h"
#include "simulation/snapshots/physics/rigidbody2d_snapshot.h"

namespace enttest {

// Builds a small vehicle from a set of options and hands back pointers to its parts. The hierarchy
// stays inactive while bodies, wheels and joints are put together, and is switched on once as the
// last step, so its components come alive on a finished vehicle. The noise sits on the same object
// as the vehicle component and keeps only its last switch state for tests to read.
class TestEngineNoise : public engine::HostBehaviour, public Morn::Entities::Vehicle::IEngineNoiseSource {
  ENGINE_TYPE(TestEngineNoise, "Tests.TestEngineNoise", engine::HostBehaviour)

 public:
  int active = 0;
  void activateNoise() override { active = 1; }
  void deactivateNoise() override { active = 0; }
};

struct VehicleOptions {
  float speed = 4.0f;
  float force = 40.0f;
  float brakeForce = 100.0f;
  float initialSpeed = 0.0f;
  // No finite damage is greater than infinity, so a test about damage passes its own finite
  // thresholds.
  float damageThreshold = std::numeric_limits<float>::infinity();
  float explosionDamageThreshold = std::numeric_limits<float>::infinity();
  bool flipped = false;
  bool withZone = false;
};

// Plain pointers into the scene, which owns the parts. They dangle once the vehicle is destroyed,
// and zone stays null unless withZone was set.
struct VehicleRig {
  Morn::Entities::Vehicle::Vehicle* vehicle = nullptr;
  TestEngineNoise* noise = nullptr;
  Morn::Entities::Vehicle::VehicleDamageZone* zone = nullptr;
};

// Wheels of radius 0.3 whose bottoms stand at (x +- 0.6, y).
inline VehicleRig makeVehicle(engine::Transform* parent, engine::Vec2 at, const VehicleOptions& options) {
  engine::SceneObject& root = engine::SceneObject::create("Vehicle", parent);
  root.setActive(false);
  auto& vehicle = root.addComponent<Morn::Entities::Vehicle::Vehicle>();
  vehicle.speed_ = options.speed;
  vehicle.force_ = options.force;
  vehicle.brakeForce_ = options.brakeForce;
  vehicle.initialSpeed_ = options.initialSpeed;
  vehicle.damageThreshold_ = options.damageThreshold;
  vehicle.explosionDamageThreshold_ = options.explosionDamageThreshold;
  vehicle._groundCheckRayLength = 1.0f;
  vehicle._groundedCheckLayerMask = engine::LayerMask::all();
  vehicle.setFlipped(options.flipped);
  auto& noise = root.addComponent<TestEngineNoise>();

  engine::SceneObject& chassis = engine::SceneObject::create("Chassis", &root.transform());
  // The chassis box is 0.4 high, so its underside starts 0.5 above at.y.
  chassis.transform().setPosition({at.x, at.y + 0.7f, 0.0f});
  auto& body = chassis.addComponent<engine::RigidBody2D>();
  body.setUseAutoMass(false);
  // Fixed masses keep the rig at 4 + 2 * 0.5 = 5 whatever the collider sizes are.
  body.setMass(4.0f);
  chassis.addComponent<Vt::Snapshots::Rigidbody2DSnapshot>();
  chassis.addComponent<engine::BoxCollider2D>().setSize({1.6f, 0.4f});
  vehicle.mainBody_ = &body;
  Morn::Entities::Vehicle::VehicleDamageZone* zone = nullptr;
  if (options.withZone) zone = &chassis.addComponent<Morn::Entities::Vehicle::VehicleDamageZone>();
  for (float side : {-0.6f, 0.6f}) {
    engine::SceneObject& w = engine::SceneObject::create("Wheel", &root.transform());
    w.transform().setPosition({at.x + side, at.y + 0.3f, 0.0f});
    auto& wb = w.addComponent<engine::RigidBody2D>();
    wb.setUseAutoMass(false);
    wb.setMass(0.5f);
    w.addComponent<Vt::Snapshots::Rigidbody2DSnapshot>();
    w.addComponent<engine::CircleCollider2D>().setRadius(0.3f);
    auto& joint = chassis.addComponent<engine::WheelJoint2D>();
    joint.setConnectedBody(&wb);
    joint.setAutoConfigureConnectedAnchor(false);
    // The chassis centre is 0.7 above at.y and the anchor 0.4 below it, which gives 0.3, the
    // height of the wheel's centre. Both anchors therefore start on the same point; changing a
    // height or the radius means changing this offset too.
    joint.setAnchor({side, -0.4f});
    joint.setConnectedAnchor({0.0f, 0.0f});
    joint.setSuspension({0.7f, 8.0f, 90.0f});
  }
  root.setActive(true);
  return {&vehicle, &noise, zone};
}

}  // namespace enttest
