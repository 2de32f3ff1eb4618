/*
 * Stores template builders by name and runs them on demand: get() makes a root in the template
 * space, runs the builder on it and remembers the root for later requests.
 */
#include "engine/scene/template_registry.h"

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/scene/scene_record.h"

namespace engine {

void TemplateRegistry::add(std::string name, Builder builder) {
  if (entries_.count(name)) throw InvalidOperationError("Template '" + name + "' is already registered.");
  entries_.emplace(std::move(name), Entry{std::move(builder), nullptr});
}

bool TemplateRegistry::extend(std::string_view name, Builder extra) {
  auto it = entries_.find(name);
  if (it == entries_.end() || it->second.built || !extra) return false;
  // The old builder moves into the new one, so repeated calls nest and run in the order they were
  // added.
  it->second.builder = [first = std::move(it->second.builder), extra = std::move(extra)](SceneObject& root) {
    first(root);
    extra(root);
  };
  return true;
}

bool TemplateRegistry::has(std::string_view name) const { return entries_.find(name) != entries_.end(); }

SceneObject* TemplateRegistry::get(std::string_view name) {
  auto it = entries_.find(name);
  if (it == entries_.end()) return nullptr;
  Entry& e = it->second;
  // A root that is no longer alive is built anew by the same builder.
  if (!e.built || !e.built->isAlive()) {
    SceneObject& root = space_.create(std::string(name), nullptr);
    // Remembered before the builder runs, so a builder that asks for its own template gets this
    // root instead of starting again.
    e.built = &root;
    try {
      e.builder(root);
    } catch (const std::exception& ex) {
      Log::exception(ex, &root);
    }
  }
  return e.built;
}

SceneObject& TemplateRegistry::createTemplate(std::string name) { return space_.create(std::move(name), nullptr); }

}  // namespace engine
