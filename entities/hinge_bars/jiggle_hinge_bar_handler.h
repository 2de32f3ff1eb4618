// Steps every enabled jiggle hinge bar once per simulation step, after the physics step.
#pragma once
#include <vector>

#include "entities/registry/physics_components_handler.h"

namespace Morn::Entities::HingeBars {

class AJiggleHingeBar;

class JiggleHingeBarHandler : public APhysicsComponentsHandler<JiggleHingeBarHandler, AJiggleHingeBar> {
  ENGINE_TYPE(JiggleHingeBarHandler, "Morn.Entities.HingeBars.JiggleHingeBarHandler",
              Vt::Essentials::InitializationBehaviour<>)

 public:
  // The action captures this object's address, so it steps the bars of this handler alone.
  JiggleHingeBarHandler() : handle_([this] { handle(); }) {}
  // Builds a fresh action instead of copying o.handle_, whose captured pointer would go on
  // stepping the source's bars. The bar list is not copied either: the copy starts empty and
  // gathers its own bars when enabled.
  JiggleHingeBarHandler(const JiggleHingeBarHandler& o) : APhysicsComponentsHandler(o), handle_([this] { handle(); }) {}

  int32_t order() const override {
    return Vt::GameSDK::ConsistentPhysics::toOrder(
        Vt::GameSDK::ConsistentPhysics::MornConsistentServicesOrder::Order::JiggleHingeBars);
  }
  Action updateConsistent() const override { return handle_; }
  void Register(AJiggleHingeBar* bar) override;
  void Unregister(AJiggleHingeBar* bar) override;
  void handle();
  [[nodiscard]] const std::vector<AJiggleHingeBar*>& jiggleHingeBars() const { return jiggleHingeBars_; }

 protected:
  void onEnableEx() override;

 private:
  // Non-owning pointers in stepping order. A bar has to be unregistered before it is destroyed, or
  // handle() would call through a dangling pointer.
  std::vector<AJiggleHingeBar*> jiggleHingeBars_;
  Action handle_;
};

}  // namespace Morn::Entities::HingeBars
