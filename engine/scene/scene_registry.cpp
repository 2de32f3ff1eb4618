/*
 * Keeps the build list as a flat vector searched by name or index, and gives scene builders a way
 * to create objects in one given record. add() refuses a name or index already taken, so a lookup
 * has at most one match. find() returns a pointer into the vector, which a later add() can
 * invalidate when the vector grows.
 */
#include "engine/scene/scene_registry.h"

#include "engine/base/exceptions.h"
#include "engine/core/scene_object.h"
#include "engine/loop/engine.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_record.h"

namespace engine {

SceneObject& SceneBuilder::create(std::string name, Transform* parent) { return scene_.create(std::move(name), parent); }

SceneObject& SceneBuilder::instantiate(std::string_view templateName, Transform* parent) {
  SceneObject* t = Engine::instance().templates().get(templateName);
  if (!t) throw ArgumentError("Unknown template '" + std::string(templateName) + "'.", "templateName");
  InstantiateOptions o;
  o.parent = parent;
  o.targetScene = &scene_;
  return engine::instantiate(*t, o);
}

void SceneRegistry::add(std::string name, int buildIndex, Builder builder) {
  if (buildIndex < 0) {
    // One past the highest index, so gaps stay open: with 0 and 5 taken the result is 6, and an
    // empty list gives 0.
    buildIndex = 0;
    for (auto& e : entries_) buildIndex = std::max(buildIndex, e.buildIndex + 1);
  }
  for (auto& e : entries_)
    if (e.name == name || e.buildIndex == buildIndex)
      throw InvalidOperationError("Scene '" + name + "' or build index " + std::to_string(buildIndex) +
                                  " is already registered.");
  entries_.push_back({std::move(name), buildIndex, std::move(builder)});
}

const SceneRegistry::Entry* SceneRegistry::find(std::string_view name) const {
  for (auto& e : entries_)
    if (e.name == name) return &e;
  return nullptr;
}
const SceneRegistry::Entry* SceneRegistry::find(int buildIndex) const {
  for (auto& e : entries_)
    if (e.buildIndex == buildIndex) return &e;
  return nullptr;
}

}  // namespace engine
