/*
 * Fills the objectives list with one item per criterion and, inside an item, creates the icon or
 * detail object its criterion supplies. The list creator hands each criterion to the item's root
 * binding; the target creator reads a criterion from a binding and rebuilds when that binding
 * reports another one. Both clear their parent before building, so a rebuild replaces the old
 * objects and does not add to them.
 */
#include "levels/widgets/level_finish_criteria_list.h"

#include "core/scene_helpers/scene_object_extensions.h"
#include "framework/bindings/binding_to_binding.h"
#include "framework/lifecycle/initializer.h"
#include "framework/objects/scene_object_helper.h"
#include "levels/widgets/finish_criteria_bindings.h"

namespace Vt::GameSDK::Levels {

engine::Routine LevelFinishCriteriaUIListCreator::awakeEx() {
  return yieldAll(WaitAll{InitializationBehaviour::awakeEx(), getService(finishHandler, {}, false, true, false)});
}

void LevelFinishCriteriaUIListCreator::onServiceChanged() {
  InitializationBehaviour::onServiceChanged();
  rebuild();
}

void LevelFinishCriteriaUIListCreator::rebuild() {
  engine::Transform& parent = _instantiationParent ? *_instantiationParent : transform();
  // Comes before the check below, so a missing handler or prefab leaves an empty list, not stale
  // items.
  Essentials::ExtensionMethods::destroyChildrenImmediate(parent);
  if (!finishHandler || !objectivePrefab) return;
  // Held until the function returns, so each item receives its criterion while the lock is still
  // in force.
  auto unlock = Essentials::Initializer::lock();
  for (ILevelFinishCriteria* criteria : finishHandler->finishCriterias()) {
    engine::SceneObject& item = Essentials::SceneObjectHelper::instantiate(*objectivePrefab, &parent);
    if (auto* b = item.getComponentInChildren<ILevelFinishCriteriaRootBinding>(true)) b->setImmediate(criteria);
  }
}

LevelFinishCriteriaUiTargetCreator::~LevelFinishCriteriaUiTargetCreator() {
  // The binding may have gone first (it usually sits on the item above).
  if (subscribed_ && levelFinishCriteriaBinding && bindingLife_ && bindingLife_->alive)
    levelFinishCriteriaBinding->unsubscribeDataChanged(
        Essentials::OnBindingDataChangedOf<ILevelFinishCriteria*>::member<&LevelFinishCriteriaUiTargetCreator::dataChanged>(
            this));
}

engine::Routine LevelFinishCriteriaUiTargetCreator::awakeEx() {
  co_yield WaitAll{InitializationBehaviour::awakeEx(), getService(levelFinishCriteriaBinding, {}, false, true, false)};
  // The flag keeps a second pass from subscribing twice. The liveness is taken along with the
  // subscription because the plain pointer cannot tell the destructor whether the binding still
  // exists.
  if (levelFinishCriteriaBinding && !subscribed_) {
    bindingLife_ = Essentials::detail::livenessOfService(levelFinishCriteriaBinding);
    levelFinishCriteriaBinding->subscribeDataChanged(
        Essentials::OnBindingDataChangedOf<ILevelFinishCriteria*>::member<&LevelFinishCriteriaUiTargetCreator::dataChanged>(
            this));
    subscribed_ = true;
  }
}

void LevelFinishCriteriaUiTargetCreator::onServiceChanged() {
  InitializationBehaviour::onServiceChanged();
  // Builds only while there is no instance; once one exists, a change of criterion arrives through
  // dataChanged.
  if (!instance_) rebuild();
}

void LevelFinishCriteriaUiTargetCreator::dataChanged(ILevelFinishCriteria* const& before,
                                                     ILevelFinishCriteria* const& after) {
  if (before != after) rebuild();
}

void LevelFinishCriteriaUiTargetCreator::rebuild() {
  engine::Transform& parent = _instantiationParent ? *_instantiationParent : transform();
  Essentials::ExtensionMethods::destroyChildrenImmediate(parent);
  // The old instance was a child just destroyed. If no criterion is bound, it stays null and the
  // next service change tries again.
  instance_ = nullptr;
  ILevelFinishCriteria* criteria =
      levelFinishCriteriaBinding && levelFinishCriteriaBinding->isBound() ? levelFinishCriteriaBinding->data() : nullptr;
  if (!criteria) return;
  if (prefabType == PrefabType::Target)
    instance_ = criteria->createTargetUIPrefab(parent);
  else if (prefabType == PrefabType::TargetInfo)
    instance_ = criteria->createTargetInfoUIPrefab(parent);
}

}  // namespace Vt::GameSDK::Levels
