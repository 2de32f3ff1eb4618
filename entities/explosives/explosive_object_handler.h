// Runs the fuses and the explosions before each physics step: an explosion hides its explosive,
// spawns its effect, pushes bare bodies in its radius and hands every damage zone in range one
// impulse and one damage, scaled by the falloff over the distance of the zone's nearest collider.
#pragma once
#include <vector>

#include "engine/physics2d/physics_types.h"
#include "entities/explosives/explosion_target.h"
#include "entities/explosives/explosive_object.h"
#include "entities/registry/physics_components_handler.h"

namespace Morn::Entities::Explosives {

class ExplosiveObjectHandler : public APhysicsComponentsHandler<ExplosiveObjectHandler, ExplosiveObject> {
  ENGINE_TYPE(ExplosiveObjectHandler, "Morn.Entities.ExplosiveObjectHandler", Vt::Essentials::InitializationBehaviour<>)

 public:
  static void reflect(engine::TypeBuilder<ExplosiveObjectHandler>& t);

  ExplosiveObjectHandler() : handle_([this] { handle(); }) {}
  ExplosiveObjectHandler(const ExplosiveObjectHandler& o)
      : APhysicsComponentsHandler(o), explosionLayerMask(o.explosionLayerMask), handle_([this] { handle(); }) {}

  int32_t order() const override {
    return Vt::GameSDK::ConsistentPhysics::toOrder(
        Vt::GameSDK::ConsistentPhysics::MornConsistentServicesOrder::Order::ExplosiveObjects);
  }
  Action beforePhysics2D() const override { return handle_; }

  void Register(ExplosiveObject* explosive) override;
  void Unregister(ExplosiveObject* explosive) override;
  // Fuses, then the explosions due in this step (the list is fixed before the first goes off).
  void handle();
  void explode(ExplosiveObject& explosive);

  // Fraction of the full strength at `distance` from the origin of a blast of `radius`.
  [[nodiscard]] static float falloff(const engine::AnimationCurve& curve, float distance, float radius);
  // From the origin towards p; (0.01, 0.01) when p is the origin.
  [[nodiscard]] static engine::Vec2 blastVector(engine::Vec2 origin, engine::Vec2 p);

  [[nodiscard]] const std::vector<ExplosiveObject*>& explosives() const { return explosives_; }
  [[nodiscard]] const engine::ContactFilter2D& explosionContactFilter() const { return explosionContactFilter_; }

  engine::LayerMask explosionLayerMask = engine::LayerMask::all();

  struct NearestDamageZoneCollider {
    IExplosionTarget* zone = nullptr;
    engine::Collider2D* collider = nullptr;
    float distance = 0.0f;
  };

 protected:
  engine::Routine awakeEx() override;

 private:
  void buildContactFilter();
  void handleImpactOnRigidbody(engine::RigidBody2D& body, engine::Vec2 origin, float radius, float impulse,
                               const engine::AnimationCurve& curve);
  void handleImpactOnDamageZone(const NearestDamageZoneCollider& nearest, engine::Vec2 origin, float radius,
                                float impulse, int damage, const engine::AnimationCurve& curve);

  std::vector<ExplosiveObject*> explosives_;
  engine::ContactFilter2D explosionContactFilter_;
  // In the order in which the zones were first found; reused by every explosion.
  std::vector<NearestDamageZoneCollider> nearestDamageZoneColliders_;
  std::vector<ExplosiveObject*> toExplode_;
  Action handle_;
};

}  // namespace Morn::Entities::Explosives
