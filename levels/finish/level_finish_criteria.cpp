/*
 * Common state and display code of the win conditions. A criterion registers with the finish
 * handler while enabled, and its subclasses report results through two guarded setters that notify
 * listeners only on a real change. Snapshot callbacks save the flags at the start of the run and
 * put them back on a restart. The item helpers build the objectives entries under the initializer
 * lock.
 */
#include "levels/finish/level_finish_criteria.h"

#include "engine/core/ref.h"
#include "entities/base/physics_entity_interfaces.h"
#include "framework/bindings/root_binding.h"
#include "framework/lifecycle/initializer.h"
#include "framework/objects/scene_object_helper.h"
#include "levels/finish/level_finish_handler.h"

namespace Vt::GameSDK::Levels {

// Without a handler nothing is frozen, and asking does not create one.
bool ALevelFinishCriteria::frozen() const {
  return LevelFinishHandler::doesSingletonInstanceExist() && LevelFinishHandler::instance()->allCriteriaMet();
}

void ALevelFinishCriteria::setAchieved(bool value) {
  if (frozen() || value == _achieved) return;
  _achieved = value;
  setChanged();
}

void ALevelFinishCriteria::setImpossible(bool value) {
  // The achieved flag is tested first, so callers report achievement before impossibility within
  // one evaluation.
  if (_achieved || value == _impossible) return;
  _impossible = value;
  setChanged();
}

Snapshots::SnapshotCallback ALevelFinishCriteria::beforeCreateSnapshot() const {
  // The callback holds a reference that can be tested, because the criterion may be destroyed
  // before the callback runs.
  return [self = engine::Ref<ALevelFinishCriteria>(const_cast<ALevelFinishCriteria*>(this))](int32_t id) {
    if (id != 0 || !self) return;
    self->startAchieved_ = self->_achieved;
    self->startImpossible_ = self->_impossible;
  };
}

Snapshots::SnapshotCallback ALevelFinishCriteria::afterRestoreSnapshot() const {
  return [self = engine::Ref<ALevelFinishCriteria>(const_cast<ALevelFinishCriteria*>(this))](int32_t id) {
    if (id != 0 || !self) return;
    // The flags are written directly: setAchieved would refuse the change while results are
    // frozen, and setImpossible would while the criterion is achieved.
    self->_achieved = self->startAchieved_;
    self->_impossible = self->startImpossible_;
    self->setChanged();
  };
}

engine::SceneObject* ALevelFinishCriteria::createItem(const engine::Ref<engine::SceneObject>& prefab,
                                                     engine::Transform& parent) {
  if (!prefab) return nullptr;
  return &Essentials::SceneObjectHelper::instantiate(*prefab, &parent);
}

engine::SceneObject* ALevelFinishCriteria::createTargetUIPrefab(engine::Transform& parent) {
  return createItem(targetUIPrefab, parent);
}

engine::SceneObject* ALevelFinishCriteria::createTargetInfoUIPrefab(engine::Transform& parent) {
  return createItem(targetInfoUIPrefab, parent);
}

engine::SceneObject* ALevelFinishCriteria::createInfoWithSprite(engine::Transform& parent,
                                                              const std::shared_ptr<engine::Sprite>& sprite) {
  auto unlock = Essentials::Initializer::lock();
  // The qualified call skips virtual dispatch. Subclasses override createTargetInfoUIPrefab to
  // call this helper, so a virtual call would recurse without end.
  engine::SceneObject* info = ALevelFinishCriteria::createTargetInfoUIPrefab(parent);
  if (!info) return nullptr;
  if (engine::SceneObject* item = createItem(targetInfoEntityPrefab, info->transform()))
    if (auto* b = item->getComponentInChildren<Essentials::RootBinding<std::shared_ptr<engine::Sprite>>>(true))
      b->setImmediate(sprite);
  return info;
}

engine::SceneObject* ALevelFinishCriteria::createInfoWithEntities(engine::Transform& parent,
                                                                const std::vector<::IPhysicsEntity*>& entities) {
  auto unlock = Essentials::Initializer::lock();
  engine::SceneObject* info = ALevelFinishCriteria::createTargetInfoUIPrefab(parent);
  if (!info) return nullptr;
  for (::IPhysicsEntity* entity : entities) {
    engine::SceneObject* item = createItem(targetInfoEntityPrefab, info->transform());
    // A missing template fails for every entity alike, so the loop stops and the detail item is
    // returned without sub-items.
    if (!item) break;
    if (auto* b = item->getComponentInChildren<Essentials::RootBinding<::IPhysicsEntity*>>(true)) b->setImmediate(entity);
  }
  return info;
}

void ALevelFinishCriteria::onEnableEx() {
  if (LevelFinishHandler* handler = LevelFinishHandler::instance()) handler->registerCriteria(*this);
}

void ALevelFinishCriteria::onDisableEx() {
  // The handler may already be gone when the level closes.
  if (LevelFinishHandler::doesSingletonInstanceExist()) LevelFinishHandler::instance()->unregisterCriteria(*this);
}

}  // namespace Vt::GameSDK::Levels
