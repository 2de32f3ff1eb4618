// Drives an integer animator parameter from a named integer binding: every refresh restarts
// the animator's state machine, then sets the parameter to the binding's current value.
#pragma once
#include <string>

#include "engine/anim/anim_state_machine.h"
#include "engine/core/ref.h"
#include "framework/bindings/binding_of_interface.h"
#include "framework/lifecycle/initialization_behaviour.h"

namespace Morn::Entities::Visuals {

class IntBindingToAnimatorParameter : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(IntBindingToAnimatorParameter, "Morn.Entities.Visuals.IntBindingToAnimatorParameter",
              Vt::Essentials::InitializationBehaviour<>)

 public:
  static void reflect(engine::TypeBuilder<IntBindingToAnimatorParameter>& t);
  IntBindingToAnimatorParameter() = default;
  IntBindingToAnimatorParameter(const IntBindingToAnimatorParameter& o)
      : Vt::Essentials::InitializationBehaviour<>(o),
        intBindingName(o.intBindingName),
        animatorParameterName(o.animatorParameterName) {}

  std::string intBindingName;
  std::string animatorParameterName;

  [[nodiscard]] Vt::Essentials::IBindingOf<int>* intBinding() const { return intBinding_; }
  [[nodiscard]] engine::AnimStateMachine* animator() const { return animator_.get(); }

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;

 private:
  Vt::Essentials::IBindingOf<int>* intBinding_ = nullptr;
  engine::Ref<engine::AnimStateMachine> animator_;
};

}  // namespace Morn::Entities::Visuals
