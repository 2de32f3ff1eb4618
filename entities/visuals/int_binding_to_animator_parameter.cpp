/*
 * Waits for the named integer binding, finds the animator on the same object and copies the
 * binding's value into the animator parameter whenever onServiceChanged runs.
 */
#include "entities/visuals/int_binding_to_animator_parameter.h"

#include "engine/base/log.h"
#include "engine/core/scene_object.h"

namespace Morn::Entities::Visuals {

void IntBindingToAnimatorParameter::reflect(engine::TypeBuilder<IntBindingToAnimatorParameter>& t) {
  t.field("intBindingName", &IntBindingToAnimatorParameter::intBindingName);
  t.field("animatorParameterName", &IntBindingToAnimatorParameter::animatorParameterName);
}

engine::Routine IntBindingToAnimatorParameter::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(intBinding_, intBindingName)};
  animator_ = sceneObject().getComponent<engine::AnimStateMachine>();
  if (!animator_) engine::Log::error("[IntBindingToAnimatorParameter] No animator on " + sceneObject().name(), this);
}

void IntBindingToAnimatorParameter::onServiceChanged() {
  engine::AnimStateMachine* a = animator_.get();
  // A refresh that comes before both are known is dropped without restarting anything.
  if (!a || !intBinding_) return;
  // Off and on again: the state machine starts over from its entry state.
  a->setEnabled(false);
  a->setEnabled(true);
  // The value goes in after the restart, so it is the restarted state machine that receives it.
  a->setInt(animatorParameterName, intBinding_->data());
}

}  // namespace Morn::Entities::Visuals
