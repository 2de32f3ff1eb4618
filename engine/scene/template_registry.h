// Object templates: SceneObject trees built once on first request into the template space,
// never part of a scene and never receiving callbacks; instantiate() clones them.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class SceneObject;
class SceneRecord;
class Transform;

class TemplateRegistry {
 public:
  // Builds the template's root object in the template space and returns it.
  using Builder = std::function<void(SceneObject& root)>;

  explicit TemplateRegistry(SceneRecord& space) : space_(space) {}
  void add(std::string name, Builder builder);
  bool has(std::string_view name) const;
  // Runs `extra` after the template's own builder (a layer above adds its components); false
  // for an unknown name or a template already built.
  bool extend(std::string_view name, Builder extra);
  // The template (built at the first request); null for unknown names.
  SceneObject* get(std::string_view name);
  // A free-standing template object (e.g. made by code); lives in the template space.
  SceneObject& createTemplate(std::string name);
  SceneRecord& space() { return space_; }

 private:
  struct Entry {
    Builder builder;
    SceneObject* built = nullptr;
  };
  SceneRecord& space_;
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace engine
