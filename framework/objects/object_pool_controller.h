// Pools of reusable copies for templates that carry a PoolableObject: copies are parked
// inactive under a hidden parent instead of being destroyed, and handed out again.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math/quat.h"
#include "engine/base/math/vec3.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace Vt::Essentials {

class PoolableObject;

class ObjectPoolController {
 public:
  static constexpr const char* objectPoolsParentName = "ObjectPools";
  static constexpr const char* persistentObjectPoolsParentName = "PersistentObjectPools";
  static constexpr const char* kActivatedMessage = "OnPoolableObjectActivated";
  static constexpr const char* kDeactivatedMessage = "OnPoolableObjectDeactivated";

  // One template's pool.
  class ObjectPool {
   public:
    ObjectPool(engine::SceneObject& prefab, PoolableObject& prefabPoolObj);
    std::weak_ptr<ObjectPool> self;

    // A parked copy re-placed and taken out, a new copy while there is room, else null.
    PoolableObject* getPooledInstance(std::optional<engine::Vec3> position, std::optional<engine::Quat> rotation,
                                      bool activateObject, engine::Transform* parent);
    // Makes a new copy; parked when addToPool.
    PoolableObject* newPooledInstance(std::optional<engine::Vec3> position, std::optional<engine::Quat> rotation,
                                      bool createActive, bool addToPool);
    void preload();
    void remove(PoolableObject* poolObj);
    int deactivateAll();
    int elementCount() const { return static_cast<int>(pool_.size()); }
    engine::Transform* hiddenParent();
    const PoolableObject* settings() const { return prefabPoolObj_.get(); }

   private:
    friend class PoolableObject;
    friend class ObjectPoolController;
    void setElementToPool(PoolableObject& poolObj);
    void takeFromPool(PoolableObject& poolObj, engine::Transform* parent, bool activateObject);

    std::vector<engine::Ref<PoolableObject>> pool_;
    engine::Ref<engine::SceneObject> prefab_;
    engine::Ref<PoolableObject> prefabPoolObj_;
    engine::Ref<engine::Transform> poolParent_;
  };

  static engine::SceneObject& instantiate(engine::SceneObject& prefab, engine::Transform* parent = nullptr);
  static engine::SceneObject& instantiate(engine::SceneObject& prefab, engine::Vec3 position, engine::Quat rotation,
                                          engine::Transform* parent = nullptr);
  // Lets the caller leave the placement to the template (the object helper's use).
  static engine::SceneObject& instantiate(engine::SceneObject& prefab, std::optional<engine::Vec3> position,
                                          std::optional<engine::Quat> rotation, engine::Transform* parent);
  static engine::SceneObject& instantiateWithoutPool(engine::SceneObject& prefab, engine::Transform* parent = nullptr);
  static engine::SceneObject& instantiateWithoutPool(engine::SceneObject& prefab, engine::Vec3 position,
                                                     engine::Quat rotation, engine::Transform* parent = nullptr);
  // True when the object went into its pool or (immediate form) was destroyed at once.
  static bool destroy(engine::SceneObject& object);
  static bool destroyImmediate(engine::SceneObject& object);
  static void preload(engine::SceneObject& prefab);
  static bool isDuringPreload() { return isDuringPreload_; }

  // The pool of a template (null when none was made yet).
  static ObjectPool* findPool(const engine::SceneObject& prefab);
  static std::int32_t globalSerialNumber() { return globalSerialNumber_; }

  // Sends a named notification the way the pooled object's settings ask.
  static void callMethodOnObject(engine::SceneObject& obj, std::string_view method, bool includeChildren,
                                 bool includeInactive, bool useReflection);

  static void resetStatics();

 private:
  friend class PoolableObject;
  friend class ObjectPool;
  static bool destroyImpl(engine::SceneObject& object, bool immediate);
  static std::shared_ptr<ObjectPool> getPool(engine::SceneObject& prefab, PoolableObject& prefabPoolObj);
  static engine::Transform& poolsParent(bool persistent);

  static inline bool isDuringPreload_ = false;
  static inline bool isDuringInstantiate_ = false;
  static inline std::int32_t globalSerialNumber_ = 0;
};

// Marker and bookkeeping of a poolable template and of each of its copies.
class PoolableObject : public engine::HostBehaviour {
  ENGINE_TYPE(PoolableObject, "Vt.Essentials.PoolableObject", engine::HostBehaviour)

 public:
  static void reflect(engine::TypeBuilder<PoolableObject>& t);

  PoolableObject() = default;
  // A copy keeps the authored settings; its bookkeeping starts fresh.
  PoolableObject(const PoolableObject& o);
  ~PoolableObject() override;

  std::int32_t maxPoolSize = 10;
  std::int32_t preloadCount = 0;
  bool doNotDestroyOnLoad = false;
  bool sendAwakeStartOnDestroyMessage = true;
  bool sendPoolableActivateDeactivateMessages = false;
  bool useReflectionInsteadOfMessages = false;

  bool isPooledInstance() const { return !pool_.expired(); }
  std::int32_t getSerialNumber() const { return serialNumber_; }
  std::int32_t getUsageCount() const { return usageCount_; }
  bool isDeactivated() const { return isInPool_; }
  bool createdWithPoolController() const { return createdWithPoolController_; }
  int deactivateAllPoolableObjectsOfMyKind();

 protected:
  void onCreate() override;
  void onDestroy() override;

 private:
  friend class ObjectPoolController;
  friend class ObjectPoolController::ObjectPool;

  bool isInPool_ = false;
  // Pools are owned by the controller; a reset of its statics leaves copies without one.
  std::weak_ptr<ObjectPoolController::ObjectPool> pool_;
  std::int32_t serialNumber_ = 0;
  std::int32_t usageCount_ = 0;
  bool awakeJustCalled_ = false;
  bool createdWithPoolController_ = false;
  bool isDuringDestroyMessage_ = false;
};

}  // namespace Vt::Essentials
