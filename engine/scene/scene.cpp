/*
 * Answers questions about a scene by looking up its record from the handle on each call. No
 * pointer is kept, so a handle may outlive its scene: once the record is gone, the getters return
 * empty, zero, null or -1 instead.
 */
#include "engine/scene/scene.h"

#include "engine/loop/engine.h"
#include "engine/scene/scene_record.h"

namespace engine {

SceneRecord* Scene::record() const {
  // 0 is the handle of a default-constructed Scene and stands for no scene, so it needs no lookup.
  if (handle_ == 0) return nullptr;
  auto* e = Engine::current();
  return e ? e->scenes().record(handle_) : nullptr;
}
bool Scene::isLoaded() const {
  auto* r = record();
  return r && r->loaded;
}
std::string Scene::name() const {
  auto* r = record();
  return r ? r->name() : std::string();
}
int Scene::buildIndex() const {
  auto* r = record();
  return r ? r->buildIndex() : -1;
}
std::vector<SceneObject*> Scene::rootObjects() const {
  auto* r = record();
  return r ? r->roots() : std::vector<SceneObject*>{};
}
int Scene::rootCount() const {
  auto* r = record();
  return r ? static_cast<int>(r->roots().size()) : 0;
}
LocalPhysics Scene::localPhysics() const {
  auto* r = record();
  return r ? r->localPhysics : LocalPhysics::None;
}
ScenePhysics* Scene::physics() const {
  auto* r = record();
  return r ? r->physics.get() : nullptr;
}

}  // namespace engine
