// Base of the scene-wide step services that keep a list of registered components and walk it
// in the simulation step; registered with the physics stepper while enabled. Registrants add
// themselves from their enable callback with `instance()->Register(this)` and remove
// themselves on disable only while `doesSingletonInstanceExist()`, so a scene can be torn
// down in any order. (`register` is a keyword, hence the capitals.)
#pragma once
#include "framework/singletons/singleton_initialization_behaviour.h"
#include "simulation/snapshots/snapshot_component.h"
#include "simulation/stepper/consistent_physics_service.h"
#include "simulation/stepper/physics_stepper.h"

namespace Morn::Entities {

template <class TSingleton, class TRegistrant1>
class APhysicsComponentsHandler : public Vt::Essentials::SingletonInitializationBehaviour<TSingleton>,
                                  public Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsService,
                                  public Vt::Snapshots::ISnapshotComponent,
                                  public Vt::Snapshots::IComplexComponentSnapshot {
 public:
  using Action = Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsService::Action;

  APhysicsComponentsHandler() = default;
  APhysicsComponentsHandler(const APhysicsComponentsHandler& o)
      : Vt::Essentials::SingletonInitializationBehaviour<TSingleton>(o),
        Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsService(o),
        Vt::Snapshots::ISnapshotComponent(o),
        Vt::Snapshots::IComplexComponentSnapshot(o) {}

  int32_t order() const override = 0;
  Vt::Snapshots::SnapshotCallback beforeCreateSnapshot() const override { return {}; }
  Vt::Snapshots::SnapshotCallback afterRestoreSnapshot() const override { return {}; }
  void beforeSnapshot() override {}

  virtual void Register(TRegistrant1* registrant) = 0;
  virtual void Unregister(TRegistrant1* registrant) = 0;

 protected:
  void onEnableEx() override {
    Vt::Essentials::SingletonInitializationBehaviour<TSingleton>::onEnableEx();
    Vt::GameSDK::ConsistentPhysics::PhysicsStepper::registerConsistentService(this);
  }
  void onDisableEx() override {
    Vt::Essentials::SingletonInitializationBehaviour<TSingleton>::onDisableEx();
    Vt::GameSDK::ConsistentPhysics::PhysicsStepper::unRegisterConsistentService(this);
  }
};

// The form with two kinds of registrants (sources and listeners, for example).
template <class TSingleton, class TRegistrant1, class TRegistrant2>
class APhysicsComponentsHandler2 : public APhysicsComponentsHandler<TSingleton, TRegistrant1> {
 public:
  using APhysicsComponentsHandler<TSingleton, TRegistrant1>::APhysicsComponentsHandler;
  using APhysicsComponentsHandler<TSingleton, TRegistrant1>::Register;
  using APhysicsComponentsHandler<TSingleton, TRegistrant1>::Unregister;
  virtual void Register(TRegistrant2* registrant) = 0;
  virtual void Unregister(TRegistrant2* registrant) = 0;
};

}  // namespace Morn::Entities
