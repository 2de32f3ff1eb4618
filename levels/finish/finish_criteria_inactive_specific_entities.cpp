/*
 * Watches up to five named entities and is achieved when none of them is active any more. The list
 * is built on awake, each entity's change notification is subscribed to on enable, and every
 * notification leads back to evaluate, which rescans the whole list.
 */
#include "levels/finish/finish_criteria_inactive_specific_entities.h"

#include <algorithm>

namespace Vt::GameSDK::Levels {

engine::Routine FinishCriteria_Inactive_SpecificEntities::awakeEx() {
  co_yield ALevelFinishCriteria::awakeEx();
  entities_.clear();
  for (const auto* e : {&entity1, &entity2, &entity3, &entity4, &entity5})
    if (*e) entities_.push_back(*e);
}

// Static because the subscription takes a plain function with the object passed as `self`.
void FinishCriteria_Inactive_SpecificEntities::entityChanged(void* self, Essentials::IDependencyObject*) {
  static_cast<FinishCriteria_Inactive_SpecificEntities*>(self)->evaluate();
}

void FinishCriteria_Inactive_SpecificEntities::onEnableEx() {
  ALevelFinishCriteria::onEnableEx();
  if (subscribed_) return;
  subscribed_ = true;
  for (auto& e : entities_)
    if (e) e->subscribeChanged(Essentials::DependencyChanged::function(this, entityChanged));
  // Entities may have become inactive before the subscription existed, so the state is read once
  // here.
  evaluate();
}

void FinishCriteria_Inactive_SpecificEntities::onDisableEx() {
  if (subscribed_)
    for (auto& e : entities_)
      if (e) e->unsubscribeChanged(Essentials::DependencyChanged::function(this, entityChanged));
  subscribed_ = false;
  ALevelFinishCriteria::onDisableEx();
}

engine::SceneObject* FinishCriteria_Inactive_SpecificEntities::createTargetInfoUIPrefab(engine::Transform& parent) {
  std::vector<::IPhysicsEntity*> listed;
  for (const auto& e : entities_)
    if (e) listed.push_back(e.get());
  return createInfoWithEntities(parent, listed);
}

void FinishCriteria_Inactive_SpecificEntities::evaluate() {
  // A destroyed entity is no longer active.
  setAchieved(std::none_of(entities_.begin(), entities_.end(), [](const auto& e) { return e && e->active(); }));
}

}  // namespace Vt::GameSDK::Levels
