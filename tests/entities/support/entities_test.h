// Test support: a simulation test whose level holds the entity registry, plus small entity
// kinds that count their ground probes and can be told whether they stand on ground.
#pragma once
#include <string>

#include "engine/core/scene_object.h"
#include "entities/base/physics_entity_controlled.h"
#include "entities/entities_types.h"
#include "entities/humanoid/physics_entity_humanoid.h"
#include "entities/registry/physics_entities_counter.h"
#include "entities/registry/physics_entities_registry.h"
#include "tests/simulation/support/simulation_test.h"

namespace enttest {

using Morn::Entities::PhysicsEntitiesRegistry;
using simtest::PhysicsStepper;

// An entity whose probe finds ground exactly while `groundBelow` is set.
class ProbeEntity : public Morn::Entities::PhysicsEntity_Controlled {
  ENGINE_TYPE(ProbeEntity, "Tests.ProbeEntity", Morn::Entities::PhysicsEntity_Controlled)

 public:
  bool groundBelow = false;
  int probes = 0;
  int initialized = 0;
  engine::Collider2D* ground = reinterpret_cast<engine::Collider2D*>(0x10);

  void initializeEntity() override { ++initialized; }

 protected:
  void updateGroundMeta() override {
    ++probes;
    engine::RayHit2D hit{};
    if (groundBelow) {
      hit.collider = ground;
      hit.normal = {0.0f, 1.0f};
    }
    setGroundHit(hit);
  }
};

// A second kind, so typed views and counters have something to leave out.
class OtherEntity : public ProbeEntity {
  ENGINE_TYPE(OtherEntity, "Tests.OtherEntity", ProbeEntity)
};

class ProbeEntitiesCounter : public Morn::Entities::PhysicsEntitiesCounter<ProbeEntitiesCounter, OtherEntity> {
  ENGINE_TYPE(ProbeEntitiesCounter, "Tests.ProbeEntitiesCounter", Vt::Essentials::InitializationBehaviour<>)
};

class TestHumanoid : public Morn::Entities::Humanoid::PhysicsEntity_Humanoid {
  ENGINE_TYPE(TestHumanoid, "Tests.TestHumanoid", Morn::Entities::Humanoid::PhysicsEntity_Humanoid)

 public:
  bool groundBelow = true;
  int stateChangedCalls = 0;
  float steeringTargetX() const override { return 0.0f; }

 protected:
  void updateGroundMeta() override {
    engine::RayHit2D hit{};
    if (groundBelow) hit.collider = reinterpret_cast<engine::Collider2D*>(0x10);
    setGroundHit(hit);
  }
  void physicsEntity_Humanoid_StateChanged(Morn::Entities::Humanoid::HumanoidState,
                                           Morn::Entities::Humanoid::HumanoidState) override {
    ++stateChangedCalls;
  }
};

class EntitiesTest : public simtest::SimulationTest {
 protected:
  void SetUp() override {
    SimulationTest::SetUp();
    Morn::Entities::registerEntitiesTypes(app().types());
    app().types().add<ProbeEntity>();
    app().types().add<OtherEntity>();
    app().types().add<ProbeEntitiesCounter>();
    app().types().add<TestHumanoid>();
  }

  // A level with the stepper and the registry among its services.
  PhysicsEntitiesRegistry& makeEntityLevel() {
    makeLevel();
    engine::SceneObject& o = engine::SceneObject::create("Registry", stepper->sceneObject().transform().parent());
    registry = &o.addComponent<PhysicsEntitiesRegistry>();
    step(2);
    drain();
    return *registry;
  }

  // An enabled entity of kind E under the level's services.
  template <class E>
  E& spawn(const std::string& name, bool groundBelow = false) {
    engine::SceneObject& o = engine::SceneObject::create(name, stepper->sceneObject().transform().parent());
    o.setActive(false);
    E& e = o.addComponent<E>();
    e.groundBelow = groundBelow;
    o.setActive(true);
    step();
    drain();
    return e;
  }

  PhysicsEntitiesRegistry* registry = nullptr;
};

}  // namespace enttest
