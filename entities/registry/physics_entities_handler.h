// Base of the step services that walk the registered entities of one kind (state machines,
// movers); registered with the physics stepper while enabled, and an entity controller itself.
#pragma once
#include "entities/base/physics_entity_interfaces.h"
#include "entities/registry/physics_entities_registry.h"
#include "framework/singletons/singleton_initialization_behaviour.h"
#include "simulation/stepper/consistent_physics_service.h"
#include "simulation/stepper/physics_stepper.h"

namespace Morn::Entities {

template <class TSingleton, class TAPhysicsEntityType>
class APhysicsEntitiesHandler : public Vt::Essentials::SingletonInitializationBehaviour<TSingleton>,
                                public Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsService,
                                public IEntityController {
 public:
  APhysicsEntitiesHandler() = default;
  APhysicsEntitiesHandler(const APhysicsEntitiesHandler& o)
      : Vt::Essentials::SingletonInitializationBehaviour<TSingleton>(o),
        Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsService(o),
        IEntityController(o) {}

  int32_t order() const override = 0;

  // The registered entities of the handled kind, in registration order; empty before start-up.
  [[nodiscard]] EntitiesOfType<TAPhysicsEntityType> entities() const {
    if (!entitiesRegister) return {};
    return entitiesRegister->template getPhysicsEntities<TAPhysicsEntityType>();
  }

  // Taken at start-up without becoming its dependant.
  engine::Ref<PhysicsEntitiesRegistry> entitiesRegister;

 protected:
  engine::Routine awakeEx() override {
    co_yield Vt::Essentials::InitializationBehaviour<>::WaitAll{
        Vt::Essentials::SingletonInitializationBehaviour<TSingleton>::awakeEx()};
    entitiesRegister = PhysicsEntitiesRegistry::instance();
  }
  void onEnableEx() override {
    Vt::Essentials::SingletonInitializationBehaviour<TSingleton>::onEnableEx();
    Vt::GameSDK::ConsistentPhysics::PhysicsStepper::registerConsistentService(this);
  }
  void onDisableEx() override {
    Vt::Essentials::SingletonInitializationBehaviour<TSingleton>::onDisableEx();
    Vt::GameSDK::ConsistentPhysics::PhysicsStepper::unRegisterConsistentService(this);
  }
};

}  // namespace Morn::Entities
