// Value types of the 2D physics layer: materials, motors and limits, contact records, query
// filters and ray hits.
#pragma once
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "engine/base/math/vec2.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/core/tags_layers.h"

namespace engine {

class Collider2D;
class RigidBody2D;
class Transform;

// Friction and bounciness shared by colliders (or by every collider of a body).
class PhysicsMaterial2D : public Object {
  ENGINE_TYPE(PhysicsMaterial2D, "Engine.PhysicsMaterial2D", Object)

 public:
  PhysicsMaterial2D() = default;
  PhysicsMaterial2D(float friction_, float bounciness_) : friction(friction_), bounciness(bounciness_) {}
  float friction = 0.4f;
  float bounciness = 0.0f;
};

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D { Force = 0, Impulse = 1 };
enum RigidbodyConstraints2D : int {
  kConstraintsNone = 0,
  kFreezePositionX = 1,
  kFreezePositionY = 2,
  kFreezeRotation = 4,
};
enum class CapsuleDirection2D { Vertical = 0, Horizontal = 1 };

struct JointMotor2D {
  float motorSpeed = 0.0f;       // deg/s for hinges and wheels, units/s for sliders
  float maxMotorTorque = 10000.0f;  // a force for sliders
  bool operator==(const JointMotor2D&) const = default;
};
struct JointAngleLimits2D {
  float min = 0.0f;  // degrees
  float max = 359.0f;
  bool operator==(const JointAngleLimits2D&) const = default;
};
struct JointTranslationLimits2D {
  float min = 0.0f;
  float max = 0.0f;
  bool operator==(const JointTranslationLimits2D&) const = default;
};
struct JointSuspension2D {
  float dampingRatio = 0.7f;
  float frequency = 2.0f;
  float angle = 90.0f;  // degrees
  bool operator==(const JointSuspension2D&) const = default;
};

struct ContactPoint2D {
  Vec2 point;
  // Points from the other collider towards the receiver.
  Vec2 normal;
  float separation = 0.0f;
  // Impulse on the receiver = normal * normalImpulse + (normal.y, -normal.x) * tangentImpulse.
  float normalImpulse = 0.0f;
  float tangentImpulse = 0.0f;
  // Other body's velocity at the point minus the receiver's, before the step solved it.
  Vec2 relativeVelocity;
};

// What one receiver is told about a contact pair.
class Collision2D {
 public:
  Collider2D* collider = nullptr;       // the receiver's collider
  Collider2D* otherCollider = nullptr;
  RigidBody2D* rigidbody = nullptr;     // null when the collider has no body (ground)
  RigidBody2D* otherRigidbody = nullptr;
  std::vector<ContactPoint2D> contacts;
  Vec2 relativeVelocity;
  int contactCount() const { return static_cast<int>(contacts.size()); }
};

// Query filter (ray casts and overlap tests).
struct ContactFilter2D {
  bool useTriggers = true;
  bool useLayerMask = false;
  LayerMask layerMask = LayerMask::all();
  bool useDepth = false;
  bool useOutsideDepth = false;
  float minDepth = -std::numeric_limits<float>::infinity();
  float maxDepth = std::numeric_limits<float>::infinity();
  bool useNormalAngle = false;
  bool useOutsideNormalAngle = false;
  float minNormalAngle = 0.0f;  // degrees, counter-clockwise from +x
  float maxNormalAngle = 359.9999f;

  static ContactFilter2D noFilter() { return {}; }
  ContactFilter2D& setLayerMask(LayerMask m) {
    useLayerMask = true;
    layerMask = m;
    return *this;
  }
  ContactFilter2D& setDepth(float lo, float hi) {
    useDepth = true;
    minDepth = lo;
    maxDepth = hi;
    return *this;
  }
  ContactFilter2D& setNormalAngle(float lo, float hi) {
    useNormalAngle = true;
    minNormalAngle = lo;
    maxNormalAngle = hi;
    return *this;
  }
  bool isFilteringLayer(int layer) const { return useLayerMask && !layerMask.contains(layer); }
  bool isFilteringDepth(float depth) const;
  bool isFilteringNormalAngle(Vec2 normal) const;
};

struct RayHit2D {
  Vec2 point;
  Vec2 normal;
  float distance = 0.0f;
  float fraction = 0.0f;
  Collider2D* collider = nullptr;
  RigidBody2D* rigidbody = nullptr;
  Transform* transform = nullptr;
  explicit operator bool() const { return collider != nullptr; }
};

}  // namespace engine
