// 2D colliders: the shapes of a body (or, without a body up the hierarchy, of the world's static
// ground). Every Box2D fixture a collider makes carries the collider, so contacts, ray hits and
// overlaps report one collider per shape.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/physics2d/physics_types.h"

class b2Body;
class b2Fixture;
class b2Shape;

namespace engine {

class PhysicsWorld2D;
class RigidBody2D;
// The Box2D shapes one build of a collider makes, held by value (see collider_2d.cpp).
class ColliderShapes;

// Collider-local (unscaled) -> body-local affine map: p' = m * p + t.
struct Affine2D {
  float a = 1, b = 0, c = 0, d = 1;  // column-major 2x2: x' = a*x + c*y, y' = b*x + d*y
  float tx = 0, ty = 0;
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine2D operator*(const Affine2D& o) const;
  bool operator==(const Affine2D&) const = default;
  // Length scale along x and y of the map (for radii).
  float scaleX() const;
  float scaleY() const;
  float angle() const;  // radians, of the mapped x axis
};

class Collider2D : public Behaviour {
  ENGINE_TYPE(Collider2D, "Engine.Collider2D", Behaviour)

 public:
  Collider2D();
  Collider2D(const Collider2D& o);
  ~Collider2D() override;
  static void reflect(TypeBuilder<Collider2D>& t);

  bool isTrigger() const { return isTrigger_; }
  void setIsTrigger(bool t);
  Vec2 offset() const { return offset_; }
  void setOffset(Vec2 o);
  PhysicsMaterial2D* sharedMaterial() const { return sharedMaterial_.get(); }
  void setSharedMaterial(PhysicsMaterial2D* m);
  float density() const { return density_; }
  void setDensity(float d);
  // Stored only.
  bool usedByEffector = false;
  bool usedByComposite = false;

  // Nearest body up the hierarchy (null: the collider is static ground).
  RigidBody2D* attachedRigidbody() const;
  // World z of the collider's object (query depth filters).
  float depth() const;
  // World AABB of the built fixtures (zero box when unbuilt).
  Vec2 boundsMin() const;
  Vec2 boundsMax() const;
  bool overlapPoint(Vec2 p) const;

  const std::vector<b2Fixture*>& fixtures() const { return fixtures_; }
  PhysicsWorld2D* world() const { return world_; }
  // Shape parameters changed: rebuild at the next sync.
  void markShapeDirty();

  // Contacts with `other` are never made while set (kept by the collider, so it holds in any
  // world and across disabling); both colliders keep the pair.
  void setIgnoreCollision(Collider2D& other, bool ignore = true);
  [[nodiscard]] bool isIgnoringCollision(const Collider2D& other) const;

 protected:
  void onEnable() override;
  void onDisable() override;
  // Adds the Box2D shapes (in body space) for a collider-local -> body-local map.
  virtual void makeShapes(const Affine2D& toBody, ColliderShapes& out) const = 0;

 private:
  friend class PhysicsWorld2D;
  void sync(PhysicsWorld2D& world);
  void destroyFixtures();
  void fixturesGone() { fixtures_.clear(); builtBody_ = nullptr; }
  // The next sync checks the placement in full (a body came or went up the hierarchy).
  void forgetPlacement() { builtStamp_ = 0; }
  // Friction and bounciness of the collider's material (or its body's) onto live fixtures.
  void refreshMaterial(RigidBody2D* rb);
  void refilter();
  RigidBody2D* bodyOfFixtures() const;

  bool isTrigger_ = false;
  Vec2 offset_;
  Ref<PhysicsMaterial2D> sharedMaterial_;
  float density_ = 1.0f;

  PhysicsWorld2D* world_ = nullptr;
  std::int32_t worldSlot_ = -1, fixturelessSlot_ = -1;  // places in the world's lists
  std::vector<b2Fixture*> fixtures_;
  b2Body* builtBody_ = nullptr;
  Affine2D builtMap_;
  std::uint64_t builtVersion_ = 0;
  std::uint64_t shapeVersion_ = 1;
  int builtLayer_ = -1;  // the object's layer when the fixtures were last filtered
  std::uint64_t builtStamp_ = 0;      // own placement stamp at the last full check
  std::uint64_t builtBodyStamp_ = 0;  // the body's placement stamp then (0 on the ground)
  float builtFriction_ = 0.4f;
  float builtBounciness_ = 0.0f;
  std::uint64_t queryMark_ = 0;  // the world's query that last listed it
  std::vector<std::int32_t> ignored_;  // instance ids of colliders this one never touches
  bool warnedDegenerate_ = false;
};

class CircleCollider2D : public Collider2D {
  ENGINE_TYPE(CircleCollider2D, "Engine.CircleCollider2D", Collider2D)
 public:
  static void reflect(TypeBuilder<CircleCollider2D>& t);
  float radius() const { return radius_; }
  void setRadius(float r);

 protected:
  void makeShapes(const Affine2D& toBody, ColliderShapes& out) const override;

 private:
  float radius_ = 0.5f;
};

class BoxCollider2D : public Collider2D {
  ENGINE_TYPE(BoxCollider2D, "Engine.BoxCollider2D", Collider2D)
 public:
  static void reflect(TypeBuilder<BoxCollider2D>& t);
  Vec2 size() const { return size_; }
  void setSize(Vec2 s);

 protected:
  void makeShapes(const Affine2D& toBody, ColliderShapes& out) const override;

 private:
  Vec2 size_{1.0f, 1.0f};
};

class CapsuleCollider2D : public Collider2D {
  ENGINE_TYPE(CapsuleCollider2D, "Engine.CapsuleCollider2D", Collider2D)
 public:
  static void reflect(TypeBuilder<CapsuleCollider2D>& t);
  Vec2 size() const { return size_; }
  void setSize(Vec2 s);
  CapsuleDirection2D direction() const { return direction_; }
  void setDirection(CapsuleDirection2D d);

 protected:
  void makeShapes(const Affine2D& toBody, ColliderShapes& out) const override;

 private:
  Vec2 size_{0.5f, 1.0f};
  CapsuleDirection2D direction_ = CapsuleDirection2D::Vertical;
};

// A simple polygon (convex or concave, no holes), cut into convex pieces of at most 8 vertices.
class PolygonCollider2D : public Collider2D {
  ENGINE_TYPE(PolygonCollider2D, "Engine.PolygonCollider2D", Collider2D)
 public:
  static void reflect(TypeBuilder<PolygonCollider2D>& t);
  const std::vector<Vec2>& points() const { return points_; }
  void setPoints(std::vector<Vec2> p);

  // Convex pieces of a simple polygon (ear clipping, then greedy merging); empty on bad input.
  static std::vector<std::vector<Vec2>> decompose(const std::vector<Vec2>& polygon);

 protected:
  void makeShapes(const Affine2D& toBody, ColliderShapes& out) const override;

 private:
  std::vector<Vec2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

}  // namespace engine
