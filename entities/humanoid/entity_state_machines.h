// The four step services that drive the humanoid state machines before each physics step:
// queued events first (all zombies and enemies, then all survivors), then each humanoid's
// per-step update in the same grouping.
#pragma once
#include "entities/humanoid/physics_entity_ai.h"
#include "entities/humanoid/physics_entity_protagonist.h"
#include "entities/registry/physics_entities_handler.h"

namespace Morn::Entities::Humanoid {

namespace detail {
using Order = Vt::GameSDK::ConsistentPhysics::MornConsistentServicesOrder::Order;

// Shared body of the four services below. `kOrder` fixes the place in the step and `kPending`
// picks, at compile time, which humanoid method the pass calls. Each concrete class passes itself
// as `TSelf`, so two services for the same entity type still have different base classes.
template <class TSelf, class TEntity, Order kOrder, bool kPending>
class EntityStateMachineService : public APhysicsEntitiesHandler<TSelf, TEntity> {
 public:
  using Action = Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsService::Action;

  EntityStateMachineService() : step_([this] { run(); }) {}
  // The copy makes its own callback. Copying `o.step_` would keep the captured pointer to `o`, so
  // the copy would run the other service's humanoids and dangle once `o` is gone.
  EntityStateMachineService(const EntityStateMachineService& o)
      : APhysicsEntitiesHandler<TSelf, TEntity>(o), step_([this] { run(); }) {}

  int32_t order() const override { return Vt::GameSDK::ConsistentPhysics::toOrder(kOrder); }
  Action beforePhysics2D() const override { return step_; }

  // One pass over the handled humanoids in registry order.
  void run() {
    for (TEntity* e : this->entities()) {
      // The branch not taken is never instantiated, so an entity type needs only the method its
      // service calls.
      if constexpr (kPending)
        e->executePendingTransitions();
      else
        e->updateStateMachine();
    }
  }

 private:
  Action step_;
};
}  // namespace detail

// Its place before the update pass comes from the enum value, not from being declared first.
class EntityStateMachine_AI_PendingTransitions
    : public detail::EntityStateMachineService<EntityStateMachine_AI_PendingTransitions, PhysicsEntity_AI,
                                               detail::Order::StateMachine_AI_PendingTransitions, true> {
  ENGINE_TYPE(EntityStateMachine_AI_PendingTransitions, "Morn.Entities.Humanoid.EntityStateMachine_AI_PendingTransitions",
              Vt::Essentials::InitializationBehaviour<>)
};

// Does for protagonists what the service above does for AI humanoids; only the entity type and the
// order value differ.
class EntityStateMachine_Human_PendingTransitions
    : public detail::EntityStateMachineService<EntityStateMachine_Human_PendingTransitions, PhysicsEntity_Protagonist,
                                               detail::Order::StateMachine_Humans_PendingTransitions, true> {
  ENGINE_TYPE(EntityStateMachine_Human_PendingTransitions,
              "Morn.Entities.Humanoid.EntityStateMachine_Human_PendingTransitions",
              Vt::Essentials::InitializationBehaviour<>)
};

// With `kPending` false the pass calls updateStateMachine() and leaves the queue to the pending
// service.
class EntityStateMachine_AI
    : public detail::EntityStateMachineService<EntityStateMachine_AI, PhysicsEntity_AI, detail::Order::StateMachine_AI,
                                               false> {
  ENGINE_TYPE(EntityStateMachine_AI, "Morn.Entities.Humanoid.EntityStateMachine_AI",
              Vt::Essentials::InitializationBehaviour<>)
};

// Uses an order value of its own, so protagonists are updated in a separate pass and not mixed in
// with the AI humanoids.
class EntityStateMachine_Human
    : public detail::EntityStateMachineService<EntityStateMachine_Human, PhysicsEntity_Protagonist,
                                               detail::Order::StateMachine_Humans, false> {
  ENGINE_TYPE(EntityStateMachine_Human, "Morn.Entities.Humanoid.EntityStateMachine_Human",
              Vt::Essentials::InitializationBehaviour<>)
};

}  // namespace Morn::Entities::Humanoid
