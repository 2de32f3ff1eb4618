// A wheeled vehicle of a level: drives along the ground on motorised wheel joints at a capped
// speed, brakes while a wait area holds it, and rolls freely once its engine is destroyed.
#pragma once
#include <limits>
#include <vector>

#include "engine/async/event.h"
#include "engine/core/ref.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/joint_2d.h"
#include "engine/physics2d/physics_types.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "entities/base/physics_entity_base.h"
#include "entities/vehicles/engine_noise_source.h"

namespace Morn::Entities::Vehicle {

// One wheel: its joint, the driving and braking motors, and the wheel's own material.
struct Axle {
  engine::WheelJoint2D* wheelJoint = nullptr;
  engine::JointMotor2D acceleratingMotor;
  engine::JointMotor2D brakingMotor;
  engine::PhysicsMaterial2D* acceleratingMaterial = nullptr;
  engine::CircleCollider2D* circleCollider = nullptr;
  [[nodiscard]] engine::RigidBody2D* rigidbody() const { return wheelJoint ? wheelJoint->connectedBody() : nullptr; }
};

class Vehicle : public PhysicsEntity_Base {
  ENGINE_TYPE(Vehicle, "Morn.Entities.Vehicle.Vehicle", PhysicsEntity_Base)

 public:
  static void reflect(engine::TypeBuilder<Vehicle>& t);
  static void registerSceneMembers();

  Vehicle() = default;
  Vehicle(const Vehicle& o);

  engine::Event<> Updated;
  engine::Event<> EngineDestroyed;

  [[nodiscard]] float initialSpeed() const { return initialSpeed_; }
  [[nodiscard]] float damageThreshold() const { return damageThreshold_; }
  [[nodiscard]] float explosionDamageThreshold() const { return explosionDamageThreshold_; }
  [[nodiscard]] engine::RigidBody2D* mainBody() const { return mainBody_.get(); }
  [[nodiscard]] float speed() const { return speed_; }
  [[nodiscard]] float force() const { return force_; }
  [[nodiscard]] bool isEngineDestroyed() const { return isEngineDestroyed_; }
  // True destroys the engine (again, also when it is already destroyed); the noise follows.
  void setIsEngineDestroyed(bool value);

  // Once per step before the physics step: which motor and material each wheel uses.
  void updateMotors();

  [[nodiscard]] const std::vector<Axle>& axles() const { return axles_; }
  [[nodiscard]] const std::vector<engine::RigidBody2D*>& rigidbodies() const { return rigidbodies_; }
  [[nodiscard]] float intersectionAreaPositionX() const override;
  // Driving speed of a wheel of radius r in degrees per second (clockwise drives right).
  [[nodiscard]] static float wheelMotorSpeed(float speed, float radius, bool flipped);

  float speed_ = 10.0f;
  float force_ = 0.0f;
  float damageThreshold_ = std::numeric_limits<float>::infinity();
  float explosionDamageThreshold_ = std::numeric_limits<float>::infinity();
  float initialSpeed_ = 0.0f;
  float brakeForce_ = 0.0f;
  engine::Ref<engine::RigidBody2D> mainBody_;

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;
  void updateGroundMeta() override;

 private:
  void destroyEngine();
  void setWheel(Axle& axle, const engine::JointMotor2D& motor, bool useMotor, engine::PhysicsMaterial2D* material);

  bool isEngineDestroyed_ = false;
  IEngineNoiseSource* engineNoise_ = nullptr;
  std::vector<Axle> axles_;
  std::vector<engine::RigidBody2D*> rigidbodies_;
};

}  // namespace Morn::Entities::Vehicle
