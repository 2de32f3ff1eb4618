// A 2D rigid body: the simulated state of its object in its scene's physics world. Colliders on
// the object and its children attach to the nearest body up the hierarchy.
#pragma once
#include <cstdint>

#include "engine/base/math/quat.h"
#include "engine/base/math/vec3.h"
#include "engine/core/component.h"
#include "engine/physics2d/physics_types.h"

class b2Body;

namespace engine {

class PhysicsWorld2D;

class RigidBody2D : public Component {
  ENGINE_TYPE(RigidBody2D, "Engine.RigidBody2D", Component)

 public:
  RigidBody2D() = default;
  RigidBody2D(const RigidBody2D& o);
  ~RigidBody2D() override;

  static void reflect(TypeBuilder<RigidBody2D>& t);

  RigidbodyType2D bodyType() const { return bodyType_; }
  void setBodyType(RigidbodyType2D t);
  bool simulated() const { return simulated_; }
  void setSimulated(bool s);

  Vec2 velocity() const;
  void setVelocity(Vec2 v);
  // Degrees per second.
  float angularVelocity() const;
  void setAngularVelocity(float degPerSec);
  Vec2 position() const;
  void setPosition(Vec2 p);
  // Degrees (continuous, not wrapped).
  float rotation() const;
  void setRotation(float deg);
  void movePosition(Vec2 p);
  void moveRotation(float deg);

  float mass() const;
  // The mass of this dynamic body together with the dynamic bodies joined to it, directly or
  // through others (a wheel with its chassis and the other wheel); 0 when this body is not
  // dynamic. Counts at most 32 bodies.
  float connectedMass() const;
  void setMass(float m);
  bool useAutoMass() const { return useAutoMass_; }
  void setUseAutoMass(bool b);
  // Rotational inertia about the centre of mass (0 without a body or with frozen rotation).
  float inertia() const;
  // Fixes the rotational inertia about the centre of mass; mass and centre stay. The value
  // outlives later mass recomputations (colliders added, mass changed) until reset.
  // A value that is not positive and finite is logged and ignored.
  void setInertia(float inertia);
  // Back to the inertia the colliders give.
  void resetInertia();
  float gravityScale() const { return gravityScale_; }
  void setGravityScale(float g);
  float drag() const { return drag_; }
  void setDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float d);
  bool freezeRotation() const { return (constraints_ & kFreezeRotation) != 0; }
  void setFreezeRotation(bool f);
  int constraints() const { return constraints_; }
  void setConstraints(int c);
  Ref<PhysicsMaterial2D> sharedMaterial;

  void addForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  void addForceAtPosition(Vec2 force, Vec2 position, ForceMode2D mode = ForceMode2D::Force);
  void addTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
  Vec2 pointVelocity(Vec2 worldPoint) const;
  Vec2 worldCenterOfMass() const;
  bool isSleeping() const;
  bool isAwake() const { return !isSleeping(); }
  void wakeUp();
  void sleep();

  // Null while the object is inactive (or the world is gone).
  b2Body* b2body() const { return body_; }
  PhysicsWorld2D* world() const { return world_; }

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsWorld2D;
  friend class Collider2D;
  // Called by the world.
  void createBody(PhysicsWorld2D& world);
  void destroyBody();
  void applyMass();
  void pushTransformIfChanged();
  void pullTransform();
  void beforeStep(float dt);
  void afterStep();
  void rememberTransform();
  // False (with one log line per body) for a value that is not finite: Box2D asserts on them
  // and a body at a non-finite place would overlap every area.
  bool acceptFinite(bool finite, const char* what);

  RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
  bool simulated_ = true;
  float mass_ = 1.0f;
  bool useAutoMass_ = false;
  // Set inertia; 0 means the colliders' own.
  float inertia_ = 0.0f;
  float gravityScale_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  int constraints_ = kConstraintsNone;
  // Kept while there is no b2Body.
  Vec2 velocity_;
  float angularVelocity_ = 0.0f;
  bool awake_ = true;

  b2Body* body_ = nullptr;
  PhysicsWorld2D* world_ = nullptr;
  std::int32_t worldSlot_ = -1;  // place in the world's list
  Vec3 syncedPosition_;
  Quat syncedRotation_;
  std::uint64_t syncedStamp_ = 0;
  bool hasMoveTarget_ = false, hasMoveRotation_ = false, moveDriven_ = false;
  Vec2 moveTarget_;
  float moveRotation_ = 0.0f;
  bool refusedNonFinite_ = false;
};

}  // namespace engine
