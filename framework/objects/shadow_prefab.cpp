#include "framework/objects/shadow_prefab.h"

#include "engine/base/log.h"
#include "engine/scene/instantiate.h"

namespace Vt::Essentials::ShadowPrefab {

void ShadowPrefab::reflect(engine::TypeBuilder<ShadowPrefab>& t) { t.field("prefab", &ShadowPrefab::prefab); }

engine::Routine ShadowPrefab::awakeEx() {
  co_yield InitializationBehaviour<>::awakeEx();
  prefabInstance = nullptr;
}

void ShadowPrefab::onEnableEx() {
  createInstance();
  engine::destroy(sceneObject());
}

engine::SceneObject* ShadowPrefab::createInstance() {
  if (!prefab) {
    // A placeholder without a template has nothing to become; it still goes away.
    engine::Log::warning("[ShadowPrefab] No prefab set on " + sceneObject().name(), this);
    return nullptr;
  }
  engine::InstantiateOptions options;
  options.parent = transform().parent();
  options.worldPositionStays = false;
  if (!options.parent) options.targetScene = sceneObject().sceneRecord();
  engine::SceneObject& copy = engine::instantiate(*prefab, options);
  if (!options.parent) {
    // At the root the engine keeps world placement; the template's local values are wanted.
    copy.transform().setLocalPosition(prefab->transform().localPosition());
    copy.transform().setLocalRotation(prefab->transform().localRotation());
    copy.transform().setLocalScale(prefab->transform().localScale());
  }
  copy.setName(sceneObject().name());
  prefabInstance = &copy;
  return &copy;
}

}  // namespace Vt::Essentials::ShadowPrefab
