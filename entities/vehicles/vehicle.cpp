/*
 * Drives a vehicle by switching its wheel joints between prepared motors. awakeEx() collects the
 * bodies and builds one Axle per usable wheel, onEnableEx() joins the VehiclesHandler, applies the
 * starting velocity and resets the engine state, and updateMotors() then picks motor, motor switch
 * and wheel material for each axle. Destroying the engine clears the active state, which
 * updateMotors() reads to cut the drive. The axle data is built once, so later changes to force_
 * or brakeForce_ do not reach the motors.
 */
#include "entities/vehicles/vehicle.h"

#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics2d/physics_world.h"
#include "entities/vehicles/vehicles_handler.h"
#include "scenes/serialization/scene_attributes.h"
#include "scenes/serialization/scene_field_ids.h"
#include "simulation/physics_scene/consistent_physics_scene.h"
#include "simulation/snapshots/component_snapshot_attribute.h"

namespace Morn::Entities::Vehicle {

void Vehicle::reflect(engine::TypeBuilder<Vehicle>& t) {
  t.field("speed", &Vehicle::speed_);
  t.field("force", &Vehicle::force_);
  t.field("damageThreshold", &Vehicle::damageThreshold_);
  t.field("explosionDamageThreshold", &Vehicle::explosionDamageThreshold_);
  t.field("initialSpeed", &Vehicle::initialSpeed_);
  t.field("brakeForce", &Vehicle::brakeForce_);
  t.field("mainBody", &Vehicle::mainBody_);
  // Bound to the setter rather than the field, so writing the property also switches the noise and
  // raises the events.
  Vt::Snapshots::snapshotProperty(t, "IsEngineDestroyed", &Vehicle::isEngineDestroyed, &Vehicle::setIsEngineDestroyed);
}

void Vehicle::registerSceneMembers() {
  namespace ids = Vt::Serializer::SceneFieldIds::Vehicle;
  Vt::Serializer::SceneMembers::add<Vehicle>()
      .data(ids::speed, "speed", &Vehicle::speed_)
      .data(ids::force, "force", &Vehicle::force_)
      .data(ids::damageThreshold, "damageThreshold", &Vehicle::damageThreshold_)
      .data(ids::explosionDamageThreshold, "explosionDamageThreshold", &Vehicle::explosionDamageThreshold_)
      .data(ids::initialSpeed, "initialSpeed", &Vehicle::initialSpeed_)
      .data(ids::brakeForce, "brakeForce", &Vehicle::brakeForce_);
}

// Only configuration is copied. Axles, bodies and the noise source point into the other vehicle's
// objects, so the copy gathers its own in awakeEx().
Vehicle::Vehicle(const Vehicle& o)
    : PhysicsEntity_Base(o),
      speed_(o.speed_),
      force_(o.force_),
      damageThreshold_(o.damageThreshold_),
      explosionDamageThreshold_(o.explosionDamageThreshold_),
      initialSpeed_(o.initialSpeed_),
      brakeForce_(o.brakeForce_),
      mainBody_(o.mainBody_) {}

float Vehicle::wheelMotorSpeed(float speed, float radius, bool flipped) {
  const float d = flipped ? -1.0f : 1.0f;
  // Distance over circumference gives turns per second, times 360 gives degrees. Speed 10 with
  // radius 0.5 gives about -1146, or +1146 when flipped. The radius must not be 0.
  return speed / (radius * -2.0f * 3.1415927f) * 360.0f * d;
}

engine::Routine Vehicle::awakeEx() {
  co_yield WaitAll{PhysicsEntity_Base::awakeEx()};
  engineNoise_ = sceneObject().getComponentInChildren<IEngineNoiseSource>(true);
  if (!engineNoise_) engine::Log::error("Vehicle has no AudioStimulus_Source. Zombies will not react to it!", this);
  rigidbodies_ = sceneObject().getComponentsInChildren<engine::RigidBody2D>(true);
  axles_.clear();
  for (engine::WheelJoint2D* joint : sceneObject().getComponentsInChildren<engine::WheelJoint2D>(false)) {
    engine::RigidBody2D* wheel = joint->connectedBody();
    engine::CircleCollider2D* circle = wheel ? wheel->sceneObject().getComponentInChildren<engine::CircleCollider2D>() : nullptr;
    // The radius is needed for the motor speed, so such a wheel gets no axle and updateMotors()
    // never touches it.
    if (!circle) {
      engine::Log::error("Vehicle wheel joint without a circle collider on its wheel", this);
      continue;
    }
    Axle axle;
    axle.wheelJoint = joint;
    axle.acceleratingMotor = joint->motor();
    axle.acceleratingMotor.motorSpeed = wheelMotorSpeed(speed_, circle->radius(), flipped());
    axle.acceleratingMotor.maxMotorTorque = force_;
    joint->setMotor(axle.acceleratingMotor);
    // Braking is a motor that aims for zero rotation, with brakeForce_ as the most torque it may
    // use to hold the wheel.
    axle.brakingMotor = axle.acceleratingMotor;
    axle.brakingMotor.motorSpeed = 0.0f;
    axle.brakingMotor.maxMotorTorque = brakeForce_;
    // Remembered before braking swaps it, so that driving can put the wheel's own material back.
    axle.acceleratingMaterial = circle->sharedMaterial();
    axle.circleCollider = circle;
    axles_.push_back(axle);
  }
}

void Vehicle::onEnableEx() {
  PhysicsEntity_Base::onEnableEx();
  if (VehiclesHandler* handler = VehiclesHandler::instance()) handler->Register(this);
  const engine::Vec3 right = sceneObject().transform().right();
  for (engine::RigidBody2D* body : rigidbodies_) body->setVelocity(engine::Vec2{right.x, right.y} * initialSpeed_);
  // Each enable starts with an intact engine, which also turns the noise on.
  setIsEngineDestroyed(false);
}

void Vehicle::onDisableEx() {
  PhysicsEntity_Base::onDisableEx();
  if (VehiclesHandler::doesSingletonInstanceExist()) VehiclesHandler::instance()->Unregister(this);
}

void Vehicle::setIsEngineDestroyed(bool value) {
  // Stored before destroyEngine() so that EngineDestroyed listeners already read the new state.
  isEngineDestroyed_ = value;
  if (value) destroyEngine();
  if (engineNoise_) {
    if (value)
      engineNoise_->deactivateNoise();
    else
      engineNoise_->activateNoise();
  }
  setChanged();
}

void Vehicle::destroyEngine() {
  setActive(false);
  EngineDestroyed();
}

void Vehicle::setWheel(Axle& axle, const engine::JointMotor2D& motor, bool useMotor,
                       engine::PhysicsMaterial2D* material) {
  // Only changes reach the joint and the collider: a material change rebuilds fixtures.
  if (!(axle.wheelJoint->motor() == motor)) axle.wheelJoint->setMotor(motor);
  if (axle.wheelJoint->useMotor() != useMotor) axle.wheelJoint->setUseMotor(useMotor);
  if (axle.circleCollider->sharedMaterial() != material) axle.circleCollider->setSharedMaterial(material);
}

void Vehicle::updateMotors() {
  VehiclesHandler* handler = VehiclesHandler::instance();
  engine::PhysicsMaterial2D* braking = handler ? handler->brakingMaterial.get() : nullptr;
  for (Axle& axle : axles_) {
    // Waiting comes before the engine check, so a vehicle with a destroyed engine is still braked
    // while it waits.
    if (waiting()) {
      setWheel(axle, axle.brakingMotor, true, braking);
      continue;
    }
    // Without a main body the measured speed stays 0, so an active vehicle with a positive speed_
    // keeps its motor on.
    float v = 0.0f;
    if (mainBody_) {
      const engine::Vec3 r = mainBody_->sceneObject().transform().right();
      engine::Vec2 forward{r.x, r.y};
      // The transform's right does not account for flipping, so it is negated to make v positive
      // when driving forwards.
      if (flipped()) forward = forward * -1.0f;
      v = engine::dot(mainBody_->velocity(), forward);
    }
    // The cap works by switching the motor, not by braking: with speed_ 10, a v of 9.9 drives and
    // a v of 10 lets the wheel roll. Rolling backwards gives a negative v, so the motor pulls
    // against it.
    setWheel(axle, axle.acceleratingMotor, v < speed_ && active(), axle.acceleratingMaterial);
  }
  Updated();
}

float Vehicle::intersectionAreaPositionX() const { return mainBody_ ? mainBody_->position().x : 0.0f; }

void Vehicle::updateGroundMeta() {
  engine::PhysicsWorld2D* world = Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene::physicsContextScenePhysics();
  if (!world || !mainBody_) {
    // Clears the hit so that no ground from an earlier step lingers.
    setGroundHit({});
    return;
  }
  engine::ContactFilter2D filter;
  filter.setLayerMask(groundedCheckLayerMask());
  // The ray starts 0.01 higher and is 0.01 longer, so it still ends groundCheckRayLength() below
  // the body: from y = 2 with length 1 it runs from 2.01 to 1.
  const engine::Vec2 from = mainBody_->position() + engine::Vec2{0.0f, 0.01f};
  setProbedGroundHit(world->raycastFirst(from, {0.0f, -1.0f}, groundCheckRayLength() + 0.01f, filter));
}

}  // namespace Morn::Entities::Vehicle
