// Loaded scenes: single and additive loads (queued, carried out at the start of the next
// frame), async loads, the active scene, the "PersistentScene" that single loads keep, and
// moving root objects between scenes.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async/async_operation.h"
#include "engine/async/event.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_record.h"
#include "engine/scene/scene_registry.h"

namespace engine {

class SceneManager {
 public:
  static constexpr const char* kPersistentSceneName = "PersistentScene";

  // Makes the physics slot of a scene at load time (the physics layer installs it).
  using PhysicsFactory = std::function<std::unique_ptr<ScenePhysics>(Scene scene, LocalPhysics mode)>;
  // Called after a root object moved from one scene to another (bodies change worlds).
  using MoveHook = std::function<void(SceneObject& root, Scene from, Scene to)>;

  explicit SceneManager(SceneRegistry& registry);
  ~SceneManager();

  // Queued; done at the start of the next frame. Unknown names log an error.
  void loadScene(std::string_view name, LoadMode mode = LoadMode::Single,
                 LocalPhysics physics = LocalPhysics::None);
  void loadScene(int buildIndex, LoadMode mode = LoadMode::Single, LocalPhysics physics = LocalPhysics::None);
  // Done at the start of a frame at least one frame after the request; null for unknown scenes.
  std::shared_ptr<AsyncOperation> loadSceneAsync(std::string_view name, LoadMode mode = LoadMode::Single,
                                                 LocalPhysics physics = LocalPhysics::None);
  std::shared_ptr<AsyncOperation> loadSceneAsync(int buildIndex, LoadMode mode = LoadMode::Single,
                                                 LocalPhysics physics = LocalPhysics::None);
  std::shared_ptr<AsyncOperation> unloadSceneAsync(Scene scene);
  // An empty loaded scene made now (run-time scenes).
  Scene createScene(std::string name, LocalPhysics physics = LocalPhysics::None);

  Scene activeScene() const;
  bool setActiveScene(Scene scene);
  // Loaded scenes without "PersistentScene".
  int sceneCount() const;
  Scene sceneAt(int index) const;
  // First loaded scene of that name (invalid handle when none).
  Scene sceneByName(std::string_view name) const;
  // The persistent scene, made on first use.
  Scene persistentScene();
  // Loaded scenes in load order.
  const std::vector<SceneRecord*>& loaded() const { return loaded_; }

  void moveToScene(SceneObject& root, Scene target);
  // Moves a root object into "PersistentScene" (non-root objects: error log, nothing happens).
  void keepAcrossScenes(SceneObject& object);

  Event<Scene, LoadMode> sceneLoaded;
  Event<Scene> sceneUnloaded;
  Event<Scene, Scene> activeSceneChanged;

  void setPhysicsFactory(PhysicsFactory f) { physicsFactory_ = std::move(f); }
  void setMoveHook(MoveHook f) { moveHook_ = std::move(f); }

  SceneRecord* record(std::int32_t handle) const;
  SceneRecord& templateSpace() { return *templateSpace_; }

  // Frame loop: carries out the queued operations whose time has come.
  void processQueued(std::uint64_t frame);
  // Destroys every scene (engine shutdown; no sceneUnloaded events).
  void unloadAll();
  // From the start of unloadAll on: no scene is left to make objects in.
  [[nodiscard]] bool shuttingDown() const { return shuttingDown_; }
  // Immediately loads a scene (used by the queue and by start-up).
  Scene loadNow(const SceneRegistry::Entry& entry, LoadMode mode, LocalPhysics physics);

 private:
  struct Pending {
    enum class Kind { Load, Unload } kind = Kind::Load;
    const SceneRegistry::Entry* entry = nullptr;
    Scene target;
    LoadMode mode = LoadMode::Single;
    LocalPhysics physics = LocalPhysics::None;
    std::uint64_t notBefore = 0;
    std::shared_ptr<AsyncOperation> op;
  };
  SceneRecord& makeRecord(std::string name, int buildIndex, LocalPhysics physics);
  void unloadNow(SceneRecord& rec);
  std::shared_ptr<AsyncOperation> enqueue(const SceneRegistry::Entry* e, LoadMode mode, LocalPhysics physics,
                                          bool async);

  SceneRegistry& registry_;
  std::map<std::int32_t, std::unique_ptr<SceneRecord>> records_;
  std::vector<SceneRecord*> loaded_;
  std::unique_ptr<SceneRecord> templateSpace_;
  std::int32_t active_ = 0;
  std::int32_t nextHandle_ = 1;
  std::vector<Pending> pending_;
  std::uint64_t frame_ = 0;
  PhysicsFactory physicsFactory_;
  MoveHook moveHook_;
  bool shuttingDown_ = false;
};

}  // namespace engine
