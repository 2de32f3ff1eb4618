// The plain walker: before each physics step pushes every entity it controls along its facing,
// stops it dead when it moves backwards, and pushes only while it is below its top speed.
#pragma once
#include "entities/movers/physics_moved_entity.h"
#include "entities/registry/physics_entities_handler.h"

namespace Morn::Entities {

class PhysicsObjectMover_Linear : public APhysicsEntitiesHandler<PhysicsObjectMover_Linear, IPhysicsMovedEntity> {
  ENGINE_TYPE(PhysicsObjectMover_Linear, "Morn.Entities.PhysicsObjectMover_Linear",
              Vt::Essentials::InitializationBehaviour<>)

 public:
  using Action = Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsService::Action;

  PhysicsObjectMover_Linear() : step_([this] { moveLinear(); }) {}
  PhysicsObjectMover_Linear(const PhysicsObjectMover_Linear& o) : APhysicsEntitiesHandler(o), step_([this] { moveLinear(); }) {}

  int32_t order() const override {
    return Vt::GameSDK::ConsistentPhysics::toOrder(
        Vt::GameSDK::ConsistentPhysics::MornConsistentServicesOrder::Order::IEntityControllers);
  }
  Action beforePhysics2D() const override { return step_; }

  void moveLinear();
  void move(IPhysicsMovedEntity& entity);

  [[nodiscard]] int movedObjectsCount() const {
    int n = 0;
    for (auto* e : entities()) n += e != nullptr;
    return n;
  }

 private:
  Action step_;
};

}  // namespace Morn::Entities
