// An explosive (barrel, timed charge, a vehicle's fuel): goes off when its fuse runs out or when
// told to, once per activation; the explosion itself is the handler's.
#pragma once
#include <vector>

#include "engine/base/curves/animation_curve.h"
#include "engine/base/math/vec2.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "simulation/snapshots/snapshot_component.h"

namespace Morn::Entities {
class PhysicsEntity_Base;
}

namespace Morn::Entities::Explosives {

class ExplosiveObject : public Vt::Snapshots::ASnapshotComponent {
  ENGINE_TYPE(ExplosiveObject, "Morn.Entities.Explosives.ExplosiveObject", Vt::Snapshots::ASnapshotComponent)

 public:
  static void reflect(engine::TypeBuilder<ExplosiveObject>& t);
  static void registerSceneMembers();

  ExplosiveObject() = default;
  ExplosiveObject(const ExplosiveObject& o);

  [[nodiscard]] float explosionRadius() const { return _explosionRadius; }
  [[nodiscard]] float explosionImpulse() const { return _explosionImpulse; }
  [[nodiscard]] int explosionDamage() const { return _explosionDamage; }
  [[nodiscard]] const engine::AnimationCurve& distanceFalloff() const { return _distanceFalloff; }
  [[nodiscard]] engine::SceneObject* explosionEffectPrefab() const { return _explosionEffectPrefab.get(); }
  [[nodiscard]] float currentTimer() const { return currentTimer_; }
  void setCurrentTimer(float value) { currentTimer_ = value; }
  [[nodiscard]] bool timedExplosive() const { return timer != -1.0f; }
  [[nodiscard]] bool active() const { return active_; }
  // A change shows or hides the explosive, takes its body in or out of the simulation, and
  // (on activation) restarts the fuse.
  void setActive(bool value);
  // Centre of the blast: the object's position plus the turned local offset.
  [[nodiscard]] engine::Vec2 explosionOrigin() const;
  // Zeroes the fuse of an active explosive: it goes off in the next handler pass.
  void explodeExternal();

  [[nodiscard]] engine::RigidBody2D* rigidbody() const { return rigidbody_.get(); }
  // Colliders the blast never hits (a vehicle's own); the list object itself never changes.
  [[nodiscard]] std::vector<engine::Collider2D*>& collidersToIgnore() { return collidersToIgnore_; }

  // Fuse length in simulated seconds; -1: not timed.
  float timer = -1.0f;
  engine::Ref<engine::SceneObject> _objectHierarchy;
  engine::Vec2 localExplosionOffset;
  float _explosionRadius = 1.0f;
  float _explosionImpulse = 0.0f;
  int _explosionDamage = 0;
  engine::AnimationCurve _distanceFalloff = engine::AnimationCurve::linear(0.0f, 1.0f, 1.0f, 0.0f);
  engine::Ref<engine::SceneObject> _explosionEffectPrefab;
  bool setRigidbodySimulated = true;

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;

 private:
  float currentTimer_ = 1.0f;
  bool active_ = false;
  engine::Ref<PhysicsEntity_Base> physicsEntity_;
  engine::Ref<engine::RigidBody2D> rigidbody_;
  std::vector<engine::Collider2D*> collidersToIgnore_;
};

}  // namespace Morn::Entities::Explosives
