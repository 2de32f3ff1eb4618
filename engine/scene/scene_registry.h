// The build list: scene builders by name and build index (index 0 is the start scene).
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneRecord;
class SceneObject;
class Transform;

// Handed to a scene builder: creates the scene's objects (inactive-first; the activation
// batch runs after the builder returns).
class SceneBuilder {
 public:
  explicit SceneBuilder(SceneRecord& scene) : scene_(scene) {}
  SceneObject& create(std::string name, Transform* parent = nullptr);
  // Instantiates a registered template into the scene.
  SceneObject& instantiate(std::string_view templateName, Transform* parent = nullptr);
  SceneRecord& scene() { return scene_; }

 private:
  SceneRecord& scene_;
};

class SceneRegistry {
 public:
  using Builder = std::function<void(SceneBuilder&)>;
  struct Entry {
    std::string name;
    int buildIndex;
    Builder builder;
  };

  // buildIndex < 0: the next free index.
  void add(std::string name, int buildIndex, Builder builder);
  void add(std::string name, Builder builder) { add(std::move(name), -1, std::move(builder)); }
  const Entry* find(std::string_view name) const;
  const Entry* find(int buildIndex) const;
  int count() const { return static_cast<int>(entries_.size()); }
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

}  // namespace engine
