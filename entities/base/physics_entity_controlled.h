// An entity that one controller at a time may move (the walker, a portal mover, ...); the
// controller is claimed anew in every step.
#pragma once
#include "entities/base/physics_entity_base.h"

namespace Morn::Entities {

class PhysicsEntity_Controlled : public PhysicsEntity_Base, public virtual IControlledEntity {
  ENGINE_TYPE(PhysicsEntity_Controlled, "Morn.Entities.PhysicsEntity_Controlled", PhysicsEntity_Base)

 public:
  static void reflect(engine::TypeBuilder<PhysicsEntity_Controlled>& t);

  PhysicsEntity_Controlled() = default;
  PhysicsEntity_Controlled(const PhysicsEntity_Controlled& o)
      : PhysicsEntity_Base(o), entityController_(o.entityController_) {}

  [[nodiscard]] IEntityController* entityController() const override { return entityController_; }
  void setEntityController(IEntityController* controller) override { entityController_ = controller; }
  [[nodiscard]] bool isInControl(const IEntityController* controller) const override {
    return active() && controller == entityController_;
  }

  [[nodiscard]] float intersectionAreaPositionX() const override {
    return PhysicsEntity_Base::intersectionAreaPositionX();
  }
  [[nodiscard]] engine::Vec2 forward() const override { return PhysicsEntity_Base::forward(); }

 private:
  IEntityController* entityController_ = nullptr;
};

}  // namespace Morn::Entities
