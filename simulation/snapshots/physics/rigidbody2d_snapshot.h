// Snapshot adapter of a 2D rigid body: records its simulated flag, velocities, scale,
// rotation, position, frozen rotation and whether it is awake through marked properties, so
// that every run starts with the sleep of the first.
#pragma once
#include "engine/base/math/vec2.h"
#include "engine/base/math/vec3.h"
#include "engine/core/ref.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "simulation/snapshots/snapshot_component.h"

namespace Vt::Snapshots {

class Rigidbody2DSnapshot : public ASnapshotComponent {
  ENGINE_TYPE(Rigidbody2DSnapshot, "Vt.Snapshots.Rigidbody2DSnapshot", ASnapshotComponent)

 public:
  static void reflect(engine::TypeBuilder<Rigidbody2DSnapshot>& t);
  void beforeSnapshot() override;
  engine::RigidBody2D* cachedBody() const { return rigidbody2D.get(); }

 private:
  engine::RigidBody2D& body() const;
  bool getSimulated() const { return body().simulated(); }
  void setSimulated(bool v) { body().setSimulated(v); }
  engine::Vec2 getVelocity() const { return body().velocity(); }
  void setVelocity(engine::Vec2 v) { body().setVelocity(v); }
  float getAngularVelocity() const { return body().angularVelocity(); }
  void setAngularVelocity(float v) { body().setAngularVelocity(v); }
  engine::Vec3 getScale() const;
  void setScale(engine::Vec3 v);
  float getRotation() const { return body().rotation(); }
  void setRotation(float v);
  engine::Vec3 getPosition() const;
  void setPosition(engine::Vec3 v);
  bool getFreezeRotation() const { return body().freezeRotation(); }
  void setFreezeRotation(bool v) { body().setFreezeRotation(v); }
  bool getAwake() const { return body().isAwake(); }
  void setAwake(bool v);

  // Filled at recording only; a restore uses what the recording left.
  engine::Ref<engine::RigidBody2D> rigidbody2D;
};

}  // namespace Vt::Snapshots
