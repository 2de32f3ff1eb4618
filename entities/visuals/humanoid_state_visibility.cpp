/*
 * Turns the humanoid's current physics setup into one visible or hidden flag. Enabling the
 * component subscribes it to both physics state events and then applies the current state, since
 * changes made while it was disabled did not reach it. From then on each event sets the flag from
 * the new state it carries.
 */
#include "entities/visuals/humanoid_state_visibility.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "entities/humanoid/physics_entity_humanoid.h"

namespace Morn::Entities::Visuals {

using Humanoid::PhysicsEntity_Humanoid;

void HumanoidStateVisibility::reflect(engine::TypeBuilder<HumanoidStateVisibility>& t) {
  t.field("visibleOn", &HumanoidStateVisibility::visibleOn);
}

// An empty `visibleOn` matches no setup, so the result is then false whatever the state.
bool HumanoidStateVisibility::shows(Humanoid::PhysicsSetup setup) const {
  return std::find(visibleOn.begin(), visibleOn.end(), setup) != visibleOn.end();
}

engine::Routine HumanoidStateVisibility::awakeEx() {
  co_yield WaitAll{Visibility<>::awakeEx()};
  if (!physicsEntity_Humanoid) physicsEntity_Humanoid = sceneObject().getComponentInParent<PhysicsEntity_Humanoid>(true);
}

void HumanoidStateVisibility::onEnableEx() {
  Visibility<>::onEnableEx();
  // `subscribed_` keeps a repeated enable from adding the handlers twice; without a humanoid it
  // stays false and a later enable can try again.
  if (PhysicsEntity_Humanoid* h = physicsEntity_Humanoid.get(); h && !subscribed_) {
    h->DeactivateOldPhysicsState.add(this, &HumanoidStateVisibility::onPhysicsStateChange);
    h->ActivateNewPhysicsState.add(this, &HumanoidStateVisibility::onPhysicsStateChange);
    subscribed_ = true;
  }
  onServiceChanged();
}

void HumanoidStateVisibility::onDisableEx() {
  if (PhysicsEntity_Humanoid* h = physicsEntity_Humanoid.get(); h && subscribed_) {
    h->DeactivateOldPhysicsState.remove(this, &HumanoidStateVisibility::onPhysicsStateChange);
    h->ActivateNewPhysicsState.remove(this, &HumanoidStateVisibility::onPhysicsStateChange);
  }
  // Cleared even when the humanoid is gone, so the next enable can subscribe afresh.
  subscribed_ = false;
  Visibility<>::onDisableEx();
}

void HumanoidStateVisibility::onServiceChanged() {
  if (const PhysicsEntity_Humanoid* h = physicsEntity_Humanoid.get()) setVisible(shows(h->humanoidState().physicsSetup()));
}

void HumanoidStateVisibility::onPhysicsStateChange(Humanoid::HumanoidState, Humanoid::HumanoidState toState) {
  // Both events carry the new state: the new setup shows before the change, the old one
  // goes once every listener of the change has run.
  setVisible(shows(toState.physicsSetup()));
}

}  // namespace Morn::Entities::Visuals
