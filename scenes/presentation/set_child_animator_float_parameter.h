// Keeps a float parameter of the animator under this object's first child at a set value,
// once per frame (a model swapped in at run time picks it up as soon as it is there).
#pragma once
#include <string>

#include "engine/anim/anim_state_machine.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"

namespace Vt::GameSDK {

class SetChildAnimatorFloatParameter : public engine::HostBehaviour {
  ENGINE_TYPE(SetChildAnimatorFloatParameter, "Vt.GameSDK.SetChildAnimatorFloatParameter", engine::HostBehaviour)

 public:
  static void reflect(engine::TypeBuilder<SetChildAnimatorFloatParameter>& t);
  SetChildAnimatorFloatParameter() = default;
  SetChildAnimatorFloatParameter(const SetChildAnimatorFloatParameter& o)
      : HostBehaviour(o), parameterName(o.parameterName), value(o.value) {}

  std::string parameterName;
  float value = 0.0f;

  [[nodiscard]] engine::AnimStateMachine* animator() const { return animator_.get(); }

 protected:
  void onFrame() override;

 private:
  engine::Ref<engine::AnimStateMachine> animator_;
};

}  // namespace Vt::GameSDK
