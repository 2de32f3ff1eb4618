// Test support: a level with the bridge services (budget, reach handler, solver manager),
// joint and link templates, and helpers to build links and run the simulation.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/static_reset.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "simulation/physics_scene/consistent_physics_scene.h"
#include "tests/simulation/support/simulation_test.h"
#include "vidade/budget/construction_budget_handler.h"
#include "vidade/budget/fixed_budget_provider.h"
#include "vidade/commands/add_remove_vidade_link.h"
#include "vidade/coupling/vidade_collider_forces_handlers.h"
#include "vidade/coupling/vidade_physics_solver_manager.h"
#include "vidade/elements/vidade_joint.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/history/change_history.h"
#include "vidade/registries/vidade_joint_reach_handler.h"
#include "vidade/registries/vidade_joint_registry.h"
#include "vidade/registries/vidade_link_registry.h"
#include "vidade/vidade_types.h"

namespace vidadetest {

namespace V = Vt::VavaveReriRIZ;
using Vt::Undo::ChangeHistory;

// Runs an action when a run is initialised (after the run-time objects were wiped).
struct RunStartService : Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsService {
  std::function<void()> onInit;
  int32_t order() const override { return 0; }
  Action initializeSimulation() const override { return onInit; }
};

inline Vt::VidadePhysics::VidadeLinkParameters wood() {
  Vt::VidadePhysics::VidadeLinkParameters p;
  p.massPerLength = 1.0f;
  p.breakForceStretching = 1e9f;
  p.breakForceCompressing = 1e9f;
  p.forceLinearStretching = 20000.0f;
  p.forceLinearCompressing = 20000.0f;
  p.velocityDamping = 200.0f;
  return p;
}

// The bridge's templates and level services; works on whichever engine is current.
struct BridgeLevel {
  std::shared_ptr<V::VidadeJointElementConfig> jointConfig;
  std::shared_ptr<V::VidadeLinkElementConfig> woodConfig;
  V::FixedBudgetProvider* provider = nullptr;
  V::ConstructionBudgetHandler* budgetHandler = nullptr;
  V::VidadePhysicsSolverManager* manager = nullptr;
  engine::SceneObject* root = nullptr;

  void makeTemplates() {
    jointConfig = std::make_shared<V::VidadeJointElementConfig>();
    jointConfig->id = 1;
    jointConfig->costs = 10;
    auto& jt = engine::SceneObject::create("JointTemplate");
    jt.setActive(false);
    auto& jb = jt.addComponent<engine::RigidBody2D>();
    jb.setGravityScale(0.0f);
    jt.addComponent<V::VidadeJoint>().elementConfig = jointConfig;
    jt.addComponent<V::VidadeJointColliderForcesHandler>();
    jointConfig->prefab = &jt;
    woodConfig = makeLinkConfig(2, wood());
  }

  std::shared_ptr<V::VidadeLinkElementConfig> makeLinkConfig(int id, Vt::VidadePhysics::VidadeLinkParameters params) {
    auto c = std::make_shared<V::VidadeLinkElementConfig>();
    c->id = id;
    c->costs = 100;
    c->physicsParams = params;
    c->jointConfig = jointConfig;
    auto& lt = engine::SceneObject::create("LinkTemplate" + std::to_string(id));
    lt.setActive(false);
    auto& lb = lt.addComponent<engine::RigidBody2D>();
    lb.setBodyType(engine::RigidbodyType2D::Kinematic);
    auto& box = lt.addComponent<engine::BoxCollider2D>();
    box.setSize({1.0f, 0.2f});
    box.setOffset({0.5f, 0.0f});
    lt.addComponent<V::VidadeLinkComponent>().elementConfig = c;
    lt.addComponent<V::VidadeLinkColliderForcesHandler>();
    c->prefab = &lt;
    return c;
  }

  // Budget, reach handler, solver manager, a physics scene and the level root.
  void makeServices(int budget) {
    auto& services = engine::SceneObject::create("BridgeServices");
    services.setActive(false);
    provider = &services.addComponent<V::FixedBudgetProvider>();
    provider->budget = budget;
    budgetHandler = &services.addComponent<V::ConstructionBudgetHandler>();
    budgetHandler->setBudgetProvider(provider);
    services.addComponent<V::VidadeJointReachHandler>();
    manager = &services.addComponent<V::VidadePhysicsSolverManager>();
    manager->setAvailableLinkElements({woodConfig});
    manager->physicsConfig.iterations = 8;  // stiff links need short sub-steps
    // Joints must be able to hold what stands on them (the default limit is below a crate's weight).
    manager->physicsConfig.maximumAcceleration = 2000.0f;
    services.setActive(true);
    engine::SceneObject::create("PhysicsScene").addComponent<Vt::GameSDK::ConsistentPhysics::ConsistentPhysicsScene>();
    root = &engine::SceneObject::create("DeserializationRoot");
  }

  V::VidadeJoint& anchor(engine::Vec2 at) const {
    auto& o = engine::SceneObject::create("Anchor", &root->transform());
    o.setActive(false);
    o.transform().setPosition({at.x, at.y, 0.0f});
    auto& b = o.addComponent<engine::RigidBody2D>();
    b.setBodyType(engine::RigidbodyType2D::Kinematic);
    auto& j = o.addComponent<V::VidadeJoint>();
    j.grounded_ = true;
    j.elementConfig = jointConfig;
    o.setActive(true);
    return j;
  }

  // Builds a real link through the history (recorded unless `record` is false).
  V::VidadeLinkComponent* build(engine::Vec2 a, engine::Vec2 b, std::shared_ptr<V::VidadeLinkElementConfig> config = {},
                                bool record = true) const {
    V::AddRemoveVidadeLink::BuildVidadeLinkCommand c;
    c.LinkConfig = config ? config : woodConfig;
    c.StartJointPosition_PS = a;
    c.EndJointPosition_PS = b;
    V::AddRemoveVidadeLink::BuildVidadeLinkCommand out;
    if (!ChangeHistory::performCommand(c, &out, record)) return nullptr;
    return out.VidadeLinkInstance.get();
  }

  // An 8-unit Warren truss from (0, 0) to (8, 0): bottom joints at whole x, top joints at
  // x + 0.5, y = 1; without diagonals only the two chords.
  void warren(bool diagonals) const {
    for (int i = 0; i < 8; ++i) {
      const float x = static_cast<float>(i);
      build({x, 0.0f}, {x + 1.0f, 0.0f});
      if (i < 7) build({x + 0.5f, 1.0f}, {x + 1.5f, 1.0f});
      if (diagonals) {
        build({x, 0.0f}, {x + 0.5f, 1.0f});
        build({x + 0.5f, 1.0f}, {x + 1.0f, 0.0f});
      }
    }
  }
};

class VidadeTest : public simtest::SimulationTest, public BridgeLevel {
 protected:
  void SetUp() override {
    simtest::SimulationTest::SetUp();
    registerVidadeTypes(app().types());
    makeTemplates();
  }
  void TearDown() override {
    if (runStart_.onInit) Vt::GameSDK::ConsistentPhysics::PhysicsStepper::unRegisterConsistentService(&runStart_);
    simtest::SimulationTest::TearDown();
  }

  void makeBridgeLevel(int budget = 100000) {
    makeLevel();
    makeServices(budget);
    step(2);
    drain();
  }

  V::VidadeJoint& anchor(engine::Vec2 at) {
    V::VidadeJoint& j = BridgeLevel::anchor(at);
    step(1);
    drain();
    return j;
  }

  // The bridge is rebuilt by `builder` at every run start (history locked), as a saved bridge is.
  void setBridge(std::function<void()> builder) {
    runStart_.onInit = [builder] {
      auto lock = ChangeHistory::lock();
      builder();
    };
    Vt::GameSDK::ConsistentPhysics::PhysicsStepper::registerConsistentService(&runStart_);
  }

  static std::vector<V::VidadeJoint*>& joints() { return V::VidadeJoint::jointsRegistry().elements; }
  static std::vector<V::VidadeLinkComponent*>& links() { return V::VidadeLinkComponent::linksRegistry().elements; }
  static V::VidadeJoint* jointAt(engine::Vec2 p) { return V::VidadeJointRegistry::getVidadeJointAtPosition(joints(), p); }

  RunStartService runStart_;
};

}  // namespace vidadetest
