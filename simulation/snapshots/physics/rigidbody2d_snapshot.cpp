/*
 * Moves the state of a 2D rigid body in and out of a snapshot through property accessors.
 * Recording calls beforeSnapshot first, which caches the body; each getter and setter then reaches
 * it through body(), which throws while nothing is cached. Scale goes to the transform alone,
 * while position and rotation are written to both body and transform.
 */
#include "simulation/snapshots/physics/rigidbody2d_snapshot.h"

#include "engine/base/exceptions.h"
#include "engine/core/scene_object.h"
#include "simulation/snapshots/component_snapshot_attribute.h"

namespace Vt::Snapshots {

void Rigidbody2DSnapshot::reflect(engine::TypeBuilder<Rigidbody2DSnapshot>& t) {
  using S = Rigidbody2DSnapshot;
  t.require<engine::RigidBody2D>();
  snapshotProperty(t, "Simulated", &S::getSimulated, &S::setSimulated);
  snapshotProperty(t, "Velocity", &S::getVelocity, &S::setVelocity);
  snapshotProperty(t, "AngularVelocity", &S::getAngularVelocity, &S::setAngularVelocity);
  snapshotProperty(t, "Scale", &S::getScale, &S::setScale);
  snapshotProperty(t, "Rotation", &S::getRotation, &S::setRotation);
  snapshotProperty(t, "Position", &S::getPosition, &S::setPosition);
  snapshotProperty(t, "FreezeRotation", &S::getFreezeRotation, &S::setFreezeRotation);
  // Last: setting a velocity or a position wakes a body, so the sleep goes back after them.
  snapshotProperty(t, "Awake", &S::getAwake, &S::setAwake);
}

void Rigidbody2DSnapshot::setAwake(bool v) {
  engine::RigidBody2D& b = body();
  if (v)
    b.wakeUp();
  else
    b.sleep();
}

void Rigidbody2DSnapshot::beforeSnapshot() {
  // A body found once is kept, so later recordings skip the component lookup.
  if (!rigidbody2D) rigidbody2D = getComponent<engine::RigidBody2D>();
}

engine::RigidBody2D& Rigidbody2DSnapshot::body() const {
  if (!rigidbody2D) throw engine::NullReferenceError("Rigidbody2DSnapshot has no rigid body.");
  return *rigidbody2D;
}

engine::Vec3 Rigidbody2DSnapshot::getScale() const { return body().transform().localScale(); }
void Rigidbody2DSnapshot::setScale(engine::Vec3 v) { body().transform().setLocalScale(v); }

void Rigidbody2DSnapshot::setRotation(float v) {
  engine::RigidBody2D& b = body();
  // Read before the body turns, so x and y are the angles from before this call.
  engine::Vec3 euler = b.transform().eulerAngles();
  b.setRotation(v);
  // Keeps the object's turn about x and y; body and object agree about z.
  b.transform().setEulerAngles(engine::Vec3(euler.x, euler.y, v));
}

engine::Vec3 Rigidbody2DSnapshot::getPosition() const {
  engine::RigidBody2D& b = body();
  engine::Vec2 p = b.position();
  // The body is planar and has no depth, so z comes from the transform.
  return engine::Vec3(p.x, p.y, b.transform().position().z);
}

void Rigidbody2DSnapshot::setPosition(engine::Vec3 v) {
  engine::RigidBody2D& b = body();
  // The body takes x and y; the transform call after it carries z as well, which would otherwise
  // be lost.
  b.setPosition(engine::Vec2(v.x, v.y));
  b.transform().setPosition(v);
}

}  // namespace Vt::Snapshots
