/*
 * Looks object templates up by name in the engine's registry; the asset database variant logs an
 * error and answers null.
 */
#include "scenes/loading/prefabs_provider.h"

#include "utils/string_helper.h"
#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/loop/engine.h"
#include "engine/scene/template_registry.h"

namespace Vt::Serializer {

engine::SceneObject* VtSceneDeserializerPrefabsProvider_Templates::find(const std::string& prefabName) {
  return engine::Engine::instance().templates().get(prefabName);
}

engine::Task<engine::SceneObject*> VtSceneDeserializerPrefabsProvider_Templates::loadPrefab(std::string prefabName) {
  if (log)
    engine::Log::info("[VtSceneDeserializerPrefabsProvider_Templates] Started loading prefab " +
                      Essentials::StringHelper::quoted(prefabName));
  // An unknown name gives null from find; here it becomes an exception, so the read fails instead
  // of carrying on with a null template.
  engine::SceneObject* t = find(prefabName);
  if (!t) throw engine::KeyNotFoundError("No object template named " + Essentials::StringHelper::quoted(prefabName));
  co_return t;
}

// The name is ignored and null comes back without an exception, so a caller has to test the
// result.
engine::Task<engine::SceneObject*> VtSceneDeserializerPrefabsProvider_AssetDatabase::loadPrefab(std::string) {
  engine::Log::error("Loading prefab from Asset-Database is not supported outside Host-Editor!");
  co_return nullptr;
}

}  // namespace Vt::Serializer
