// Carries every entity that a portal controls along the portal's path, one fraction of the
// passage per step, and lets it out at the end.
#pragma once
#include "entities/base/physics_entity_interfaces.h"
#include "entities/registry/physics_entities_handler.h"

namespace Morn::Entities::Portals {

class PhysicsObjectMover_Portal : public APhysicsEntitiesHandler<PhysicsObjectMover_Portal, IPortalUseableEntity> {
  ENGINE_TYPE(PhysicsObjectMover_Portal, "Morn.Entities.PhysicsObjectMover_Portal",
              Vt::Essentials::InitializationBehaviour<>)

 public:
  using Action = Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsService::Action;

  PhysicsObjectMover_Portal() : step_([this] { moveObjects(); }) {}
  PhysicsObjectMover_Portal(const PhysicsObjectMover_Portal& o) : APhysicsEntitiesHandler(o), step_([this] { moveObjects(); }) {}

  int32_t order() const override {
    return Vt::GameSDK::ConsistentPhysics::toOrder(
        Vt::GameSDK::ConsistentPhysics::MornConsistentServicesOrder::Order::IEntityControllers);
  }
  Action beforePhysics2D() const override { return step_; }

  void moveObjects();
  // One traveller's step along its portal's path.
  void move(IPortalUseableEntity& entity);

  [[nodiscard]] int movedObjectsCount() const {
    int n = 0;
    for (auto* e : entities()) n += e != nullptr;
    return n;
  }

 private:
  Action step_;
};

}  // namespace Morn::Entities::Portals
