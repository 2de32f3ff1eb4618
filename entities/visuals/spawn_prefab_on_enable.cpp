#include "entities/visuals/spawn_prefab_on_enable.h"

#include "entities/timers/consistent_destroy_in_seconds_handler.h"
#include "framework/objects/scene_object_helper.h"

namespace Morn::Entities::Visuals {

using Vt::Essentials::SceneObjectHelper;

void SpawnPrefabOnEnable::reflect(engine::TypeBuilder<SpawnPrefabOnEnable>& t) {
  t.field("prefab", &SpawnPrefabOnEnable::prefab);
  t.field("parent", &SpawnPrefabOnEnable::parent);
}

engine::SceneObject* SpawnPrefabOnEnable::instance() const {
  engine::Transform* t = instance_.get();
  return t ? &t->sceneObject() : nullptr;
}

bool SpawnPrefabOnEnable::isDestroyed() const { return instance() == nullptr; }

engine::SceneObject& SpawnPrefabOnEnable::destroyableObject() {
  // The handler asks only while isDestroyed() is false.
  engine::SceneObject* o = instance();
  return o ? *o : sceneObject();
}

void SpawnPrefabOnEnable::onServiceChanged() {
  requiresImmediateDestruction_ = false;
  if (!prefab) return;
  // Re-enabled before the pass took the previous instance: it goes now, or it would be left
  // behind for the rest of the run with nobody to remove it.
  if (engine::SceneObject* old = instance()) SceneObjectHelper::destroy(*old);
  engine::SceneObject& made = SceneObjectHelper::instantiate(*prefab, parent.get(), std::nullopt, std::nullopt,
                                                             std::nullopt, {},
                                                             Vt::Essentials::ActivationType::AlwaysActivate);
  instance_.set(&made.transform(), true);
  if (ConsistentDestroyInSecondsHandler* handler = ConsistentDestroyInSecondsHandler::instance())
    handler->Register(this);
}

void SpawnPrefabOnEnable::onDisableEx() {
  if (instance()) requiresImmediateDestruction_ = true;
}

void SpawnPrefabOnEnable::onDestroyEx() {
  // The handler keeps plain pointers: leave its list before this component's memory goes.
  if (ConsistentDestroyInSecondsHandler::doesSingletonInstanceExist())
    ConsistentDestroyInSecondsHandler::instance()->forget(this);
}

}  // namespace Morn::Entities::Visuals
