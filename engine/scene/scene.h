// Scene handle (id, never reused) and the per-scene physics slot the physics layer fills.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;
class SceneRecord;

enum class LoadMode { Single, Additive };
// Physics2D: the scene owns its own 2D world, which the engine never steps.
enum class LocalPhysics { None, Physics2D };

// What the physics layer keeps per scene (its world); the engine only owns and destroys it.
class ScenePhysics {
 public:
  virtual ~ScenePhysics() = default;
};

class Scene {
 public:
  Scene() = default;
  explicit Scene(std::int32_t handle) : handle_(handle) {}

  std::int32_t handle() const { return handle_; }
  bool isValid() const { return record() != nullptr; }
  bool isLoaded() const;
  std::string name() const;
  int buildIndex() const;
  std::vector<SceneObject*> rootObjects() const;
  int rootCount() const;
  LocalPhysics localPhysics() const;
  // The scene's own physics slot (null unless the physics layer made one).
  ScenePhysics* physics() const;
  SceneRecord* record() const;

  bool operator==(const Scene&) const = default;

 private:
  std::int32_t handle_ = 0;
};

}  // namespace engine
