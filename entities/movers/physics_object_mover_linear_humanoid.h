// The humanoid walker: before each physics step pushes every humanoid it controls along the
// ground's slope (at most about 26 degrees) towards its steering target, keeps the speed
// relative to the ground below the humanoid's limit and pushes the ground back.
#pragma once
#include "engine/physics2d/physics_types.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "entities/humanoid/physics_entity_humanoid.h"
#include "entities/registry/physics_entities_handler.h"

namespace Morn::Entities {

class PhysicsObjectMover_LinearHumanoid
    : public APhysicsEntitiesHandler<PhysicsObjectMover_LinearHumanoid, Humanoid::PhysicsEntity_Humanoid> {
  ENGINE_TYPE(PhysicsObjectMover_LinearHumanoid, "Morn.Entities.PhysicsObjectMover_LinearHumanoid",
              Vt::Essentials::InitializationBehaviour<>)

 public:
  using Action = Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsService::Action;

  PhysicsObjectMover_LinearHumanoid() : step_([this] { moveLinear(); }) {}
  PhysicsObjectMover_LinearHumanoid(const PhysicsObjectMover_LinearHumanoid& o)
      : APhysicsEntitiesHandler(o), step_([this] { moveLinear(); }) {}

  int32_t order() const override {
    return Vt::GameSDK::ConsistentPhysics::toOrder(
        Vt::GameSDK::ConsistentPhysics::MornConsistentServicesOrder::Order::IEntityControllers);
  }
  Action beforePhysics2D() const override { return step_; }

  // One pass over the humanoids that name this walker as their controller.
  void moveLinear();
  // One humanoid's push.
  void move(Humanoid::PhysicsEntity_Humanoid& humanoid);
  // The body's velocity minus the ground body's velocity at the hit point (when there is one).
  [[nodiscard]] static engine::Vec2 getRelativeVelocity(const engine::RigidBody2D& body, const engine::RayHit2D& groundHit);
  // The walking direction's tangent: the ground's, limited to acos(0.9) from level.
  [[nodiscard]] static engine::Vec2 limitSlope(engine::Vec2 tangent);

  [[nodiscard]] int movedObjectsCount() const {
    int n = 0;
    for (auto* h : entities()) n += h != nullptr;
    return n;
  }

 private:
  Action step_;
};

}  // namespace Morn::Entities
