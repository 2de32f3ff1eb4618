// Shows the children of its object exactly while the humanoid's current physics setup is one
// of `visibleOn`: the setups' bodies and the visuals of each body come and go with the state.
#pragma once
#include <vector>

#include "engine/core/ref.h"
#include "entities/humanoid/physics_entity_humanoid.h"
#include "framework/ui/visibility/visibility.h"


namespace Morn::Entities::Visuals {

class HumanoidStateVisibility : public Vt::Essentials::Visibility<> {
  ENGINE_TYPE(HumanoidStateVisibility, "Morn.Entities.Visuals.HumanoidStateVisibility", Vt::Essentials::Visibility<>)

 public:
  static void reflect(engine::TypeBuilder<HumanoidStateVisibility>& t);
  HumanoidStateVisibility() = default;
  HumanoidStateVisibility(const HumanoidStateVisibility& o)
      : Vt::Essentials::Visibility<>(o), visibleOn(o.visibleOn), physicsEntity_Humanoid(o.physicsEntity_Humanoid) {}

  // Whether `setup` shows the children (before `invert`, which the base applies).
  [[nodiscard]] bool shows(Humanoid::PhysicsSetup setup) const;

  std::vector<Humanoid::PhysicsSetup> visibleOn;
  engine::Ref<Humanoid::PhysicsEntity_Humanoid> physicsEntity_Humanoid;

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;
  void onServiceChanged() override;

 private:
  void onPhysicsStateChange(Humanoid::HumanoidState fromState, Humanoid::HumanoidState toState);
  bool subscribed_ = false;
};

}  // namespace Morn::Entities::Visuals
