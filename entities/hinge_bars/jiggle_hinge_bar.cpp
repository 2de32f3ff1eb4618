/*
 * Simulates a hinged bar beside the physics engine: it reads the parent body's motion and writes
 * its own transform, without pushing the body back. A step turns the change in hinge velocity into
 * an acceleration, adds gravity, integrates the angle in degrees and applies the limits relative
 * to the parent. The first step after enabling takes its starting state from the body. Subclasses
 * supply the parent, the hinge point and the orientation, which the arms work out once at
 * start-up.
 */
#include "entities/hinge_bars/jiggle_hinge_bar.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics2d/physics_world.h"
#include "entities/hinge_bars/jiggle_hinge_bar_handler.h"
#include "entities/humanoid/physics_entity_humanoid.h"
#include "entities/humanoid/setups/ragdoll.h"
#include "simulation/physics_scene/consistent_physics_scene.h"
#include "simulation/snapshots/component_snapshot_attribute.h"
#include "simulation/stepper/physics_stepper.h"
#include "utils/rotation_color_helpers.h"

namespace Morn::Entities::HingeBars {

namespace {
constexpr float kRadToDeg = 57.29578f;
constexpr float kDegToRad = 1.0f / kRadToDeg;
constexpr float kRodInertiaFactor = 0.083333336f;

// Positive degrees turn counter-clockwise: (1, 0) by 90 gives about (0, 1).
engine::Vec2 rotate(engine::Vec2 v, float deg) {
  const float a = deg * kDegToRad;
  return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)};
}
}  // namespace

void AJiggleHingeBar::reflect(engine::TypeBuilder<AJiggleHingeBar>& t) {
  t.notAddable();
  t.field("mass", &AJiggleHingeBar::mass);
  t.field("length", &AJiggleHingeBar::length);
  t.field("dampingFactor", &AJiggleHingeBar::dampingFactor);
  t.field("useAngleLimits", &AJiggleHingeBar::useAngleLimits);
  t.field("lowerAngleLimit", &AJiggleHingeBar::lowerAngleLimit);
  t.field("upperAngleLimit", &AJiggleHingeBar::upperAngleLimit);
  t.field("bounceDampingFactor", &AJiggleHingeBar::bounceDampingFactor);
  Vt::Snapshots::snapshotProperty(
      t, "TransformRotation", [](AJiggleHingeBar& b) { return b.transformRotation(); },
      [](AJiggleHingeBar& b, engine::Quat q) { b.setTransformRotation(q); });
}

engine::Quat AJiggleHingeBar::transformRotation() const { return transform().rotation(); }
void AJiggleHingeBar::setTransformRotation(engine::Quat q) { transform().setRotation(q); }

void AJiggleHingeBar::validateLimits() {
  if (useAngleLimits && lowerAngleLimit > upperAngleLimit) {
    engine::Log::warning("[JiggleHingeBar] Crossed angle limits on " + sceneObject().name() + " are swapped", this);
    std::swap(lowerAngleLimit, upperAngleLimit);
  }
  // The negated range test also catches NaN, for which both comparisons are false.
  if (!(bounceDampingFactor >= 0.0f && bounceDampingFactor <= kMaxBounceDampingFactor)) {
    engine::Log::warning("[JiggleHingeBar] Bounce damping factor of " + sceneObject().name() + " kept in [0, 0.9999]",
                         this);
    // Clamping cannot repair NaN, so a value that is not finite becomes 0, which means no rebound.
    bounceDampingFactor = std::isfinite(bounceDampingFactor)
                              ? std::clamp(bounceDampingFactor, 0.0f, kMaxBounceDampingFactor)
                              : 0.0f;
  }
}

void AJiggleHingeBar::bounceOffLimits(float& relativeAngle, float& angularVelocity, float lower, float upper,
                                      float bounceDampingFactor) {
  if (lower > upper) std::swap(lower, upper);
  const float k = std::clamp(bounceDampingFactor, 0.0f, kMaxBounceDampingFactor);
  // A bounce returns the overshoot scaled by k, which may carry the angle past the opposite limit,
  // hence the loop. With limits -10 and 10, k 0.5 and an angle of 14 at speed 20, the first pass
  // gives 10 - 4 * 0.5 = 8 at speed -10, and the second pass returns.
  for (int i = 0; i < kMaxLimitBounces; ++i) {
    if (relativeAngle > upper) {
      angularVelocity = -k * angularVelocity;
      relativeAngle = upper - (relativeAngle - upper) * k;
    } else if (relativeAngle < lower) {
      angularVelocity = -k * angularVelocity;
      relativeAngle = lower + (lower - relativeAngle) * k;
    } else {
      return;
    }
  }
  // Still outside after the bounded bounces (a huge overshoot): rest on the nearer limit.
  if (relativeAngle > upper || relativeAngle < lower || !std::isfinite(relativeAngle)) {
    // Equal limits can end here too: with both at 0 and k 0.8, an angle of 10 goes to -8, 6.4,
    // -5.12 and so on, is still about 0.28 off after 16 passes, and is then set to 0.
    relativeAngle = std::isfinite(relativeAngle) ? std::clamp(relativeAngle, lower, upper) : lower;
    angularVelocity = 0.0f;
  }
}

engine::Vec2 AJiggleHingeBar::getHingeVelocity() const {
  const engine::RigidBody2D* body = parentRigidbody();
  if (!body) return {};
  // The local hinge offset is turned with the body, so the result includes the share that comes
  // from the body's spin.
  return body->pointVelocity(body->position() + rotate(localHingePosition(), body->rotation()));
}

void AJiggleHingeBar::updateAngle() {
  const engine::PhysicsWorld2D* world = Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene::physicsContextScenePhysics();
  // Gravity comes from the physics scene context when there is one, otherwise from the world the
  // bar's object belongs to.
  const engine::Vec2 g = world ? world->gravity() : engine::PhysicsWorld2D::of(sceneObject()).gravity();
  updateAngle(Vt::GameSDK::ConsistentPhysics::PhysicsStepper::deltaTime(), g);
}

void AJiggleHingeBar::updateAngle(float dt, engine::Vec2 gravity) {
  const engine::RigidBody2D* body = parentRigidbody();
  // Guards the division by dt below; written this way the test rejects NaN as well as zero and
  // negative steps.
  if (!body || !(dt > 0.0f)) return;
  if (!isInitialized) {
    previousAngle = body->rotation();
    angularVelocity = 0.0f;
    // Taking the current velocity as the previous one makes the first acceleration zero; starting
    // from zero would give a bar on a moving body a sudden kick.
    previousHingeVelocity = getHingeVelocity();
    isInitialized = true;
  }
  const engine::Vec2 v = getHingeVelocity();
  const engine::Vec2 a = (v - previousHingeVelocity) * (1.0f / dt);
  previousHingeVelocity = v;
  const float speed = std::sqrt(v.x * v.x + v.y * v.y);
  // At very low speed the direction becomes zero instead of dividing by almost nothing; the hinge
  // then adds no torque and gravity alone drives the bar.
  const engine::Vec2 unit = speed > 1e-5f ? v * (1.0f / speed) : engine::Vec2{};
  const engine::Vec2 force{mass * unit.x * a.x, mass * unit.y * a.y};
  const engine::Vec3 axis = localToWorld() * engine::Vec3{1.0f, 0.0f, 0.0f};
  const engine::Vec2 r{-axis.x * length / 2.0f, -axis.y * length / 2.0f};
  // The z part of the cross product of r and force; a positive value turns the bar
  // counter-clockwise.
  const float torque = r.x * force.y - r.y * force.x;
  const float inertia = mass * length * length * kRodInertiaFactor;
  // A zero mass or length would divide by zero, so the rotation is left as it is.
  if (!(inertia > 0.0f)) return;
  // The cosine makes gravity strongest on a horizontal bar and zero on a vertical one. With mass
  // 1, length 1, gravity.y -10 and angle 0, the term is -5.
  const float gravityTerm = mass * 0.5f * gravity.y * length * std::cos(previousAngle * kDegToRad);
  // Angles and angular velocity are kept in degrees, so the conversion happens here. Mass cancels
  // out of both quotients; it only has to be positive.
  const float acceleration = (torque / inertia + gravityTerm / inertia) * kRadToDeg;
  // The velocity is updated before the angle uses it, which keeps a swing steadier than the
  // reverse order. Damping applies per step, not per second: a factor of 0.9 leaves 81 percent
  // after two steps, whatever their length.
  angularVelocity = (angularVelocity + dt * acceleration) * dampingFactor;
  float angle = previousAngle + angularVelocity * dt;
  if (useAngleLimits) {
    // The limits turn with the parent body, so the angle is made relative to it for the bounce and
    // converted back afterwards; the bounce may also reverse angularVelocity.
    float relative = angle - body->rotation();
    bounceOffLimits(relative, angularVelocity, lowerAngleLimit, upperAngleLimit, bounceDampingFactor);
    angle = body->rotation() + relative;
  }
  // Stored without the additional angles, which would otherwise pile up from step to step.
  previousAngle = angle;
  const engine::Vec3 extra = getAdditionalAngles();
  transform().setRotation(engine::Quat::euler(extra.x, extra.y, angle + extra.z));
}

engine::Routine AJiggleHingeBar::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx()};
  validateLimits();
}

void AJiggleHingeBar::onEnableEx() {
  enabledEx_ = true;
  if (JiggleHingeBarHandler::doesSingletonInstanceExist()) JiggleHingeBarHandler::instance()->Register(this);
}

void AJiggleHingeBar::onDisableEx() {
  enabledEx_ = false;
  if (JiggleHingeBarHandler::doesSingletonInstanceExist()) JiggleHingeBarHandler::instance()->Unregister(this);
  // Forces a fresh start on the next enable; otherwise all motion made while disabled would count
  // as the change of a single step.
  isInitialized = false;
}

// ---- arms ----------------------------------------------------------------------------------

engine::Vec3 HumanoidArmsJiggleHingeBar::getAdditionalAngles() const {
  return humanoid && humanoid->flipped() ? engine::Vec3{0.0f, 180.0f, 0.0f} : engine::Vec3{};
}

engine::Routine HumanoidArmsJiggleHingeBar::awakeEx() {
  co_yield WaitAll{AJiggleHingeBar::awakeEx()};
  // A humanoid that is already assigned is kept; the parents are searched only when there is none.
  if (!humanoid) humanoid = sceneObject().getComponentInParent<Humanoid::PhysicsEntity_Humanoid>(true);
  const auto* ragdoll = humanoid ? static_cast<const Humanoid::Ragdoll*>(
                                       humanoid->physicsSetup(Humanoid::PhysicsSetup::Ragdoll))
                                 : nullptr;
  parentRigidbody_ = ragdoll ? ragdoll->topRigidbody() : nullptr;
  // With no parent body updateAngle returns at once, so the bar keeps its rotation.
  if (!parentRigidbody_) {
    engine::Log::error("[HumanoidArmsJiggleHingeBar] No ragdoll top body to hang from", this);
    co_return;
  }
  const engine::Transform& parent = parentRigidbody_->transform();
  // The hinge is captured from the pose at start-up in the parent's local space, so
  // getHingeVelocity can later follow it as a fixed point on the moving body.
  const engine::Vec3 local = parent.inverseTransformPoint(transform().position());
  localHingePosition_ = {local.x, local.y};
  localToWorld_ = Vt::Essentials::Math::QuaternionHelper::fromToRotation(parent.rotation(), transform().rotation());
}

}  // namespace Morn::Entities::HingeBars
