/*
 * Recycles copies of prefabs. instantiate() finds or makes the prefab's pool, which reuses a
 * parked copy, makes a new one while there is room, or returns null, and then an unpooled copy is
 * made instead. destroy() parks a pooled copy under an inactive holder and destroys other objects
 * normally. A pool's list holds copies in use as well as parked ones, told apart by isInPool_.
 * Reused copies can be sent creation and destruction messages, and flags on the controller and the
 * copies keep these apart from the real events.
 */
#include "framework/objects/object_pool_controller.h"

#include <algorithm>
#include <exception>

#include "engine/base/log.h"
#include "engine/base/static_reset.h"
#include "engine/core/scene_object.h"
#include "engine/loop/engine.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/messages.h"
#include "engine/scene/scene_manager.h"

namespace Vt::Essentials {

namespace {

using PoolMap = std::map<std::int32_t, std::shared_ptr<ObjectPoolController::ObjectPool>>;

// Pools are keyed by the prefab's instance id, so two prefabs with the same name do not share one.
// The parents are references that can go empty, and poolsParent() then fills them again.
struct PoolStatics {
  PoolMap pools;
  engine::Ref<engine::Transform> poolsParent;
  engine::Ref<engine::Transform> persistentPoolsParent;
};

PoolStatics& statics() {
  static PoolStatics s;
  return s;
}

const engine::StaticResetEntry resetPools{"Vt.Essentials.ObjectPoolController",
                                          [] { ObjectPoolController::resetStatics(); }};

// Restores a flag on every way out of a scope.
struct FlagScope {
  bool& flag;
  // Restoring the earlier value instead of false lets scopes nest: when an inner one ends, the
  // flag stays true for the outer one.
  bool previous;
  FlagScope(bool& f, bool value) : flag(f), previous(f) { flag = value; }
  ~FlagScope() { flag = previous; }
};

// Roots already marked for destruction are passed over, since pools hung under them would soon be
// lost.
engine::SceneObject* findRootInLoadedScenes(std::string_view name) {
  auto* e = engine::Engine::current();
  if (!e) return nullptr;
  for (engine::SceneRecord* rec : e->scenes().loaded()) {
    for (engine::SceneObject* root : rec->roots())
      if (root->name() == name && !root->isPendingDestroy()) return root;
  }
  return nullptr;
}

// Leaves out obj itself, which destroyImpl handles last. Results are references because destroying
// one entry can take later ones with it.
void collectPoolables(engine::SceneObject& obj, std::vector<engine::Ref<PoolableObject>>& out) {
  obj.visitPreOrder(true, [&](const engine::SceneObject& o) {
    if (&o == &obj) return true;
    for (auto* p : o.getComponents<PoolableObject>()) out.emplace_back(p);
    return true;
  });
}

}  // namespace

// --------------------------------------------------------------------------------------------
// ObjectPool

ObjectPoolController::ObjectPool::ObjectPool(engine::SceneObject& prefab, PoolableObject& prefabPoolObj)
    : prefab_(&prefab), prefabPoolObj_(&prefabPoolObj) {
  // The lower bound of 1 also keeps a negative maxPoolSize from turning into a huge unsigned size.
  pool_.reserve(static_cast<std::size_t>(std::max(1, prefabPoolObj.maxPoolSize)));
}

// Made on demand, and again if the holder has been destroyed. The holder is inactive, so whatever
// is parked below it is inactive in the hierarchy too.
engine::Transform* ObjectPoolController::ObjectPool::hiddenParent() {
  if (poolParent_) return poolParent_.get();
  const bool persistent = prefabPoolObj_ && prefabPoolObj_->doNotDestroyOnLoad;
  engine::Transform& root = ObjectPoolController::poolsParent(persistent);
  const std::string name = "POOL:" + (prefab_ ? prefab_->name() : std::string());
  auto& holder = engine::SceneObject::create(name, nullptr);
  holder.transform().setParent(&root, true);
  holder.setActive(false);
  poolParent_ = &holder.transform();
  return poolParent_.get();
}

// Prefers a parked copy, then a new one, and returns null when the pool is full and all copies are
// in use. With maxPoolSize 2, two calls create copies; a third without a destroy in between gets
// null, and instantiate() falls back to an unpooled copy.
PoolableObject* ObjectPoolController::ObjectPool::getPooledInstance(std::optional<engine::Vec3> position,
                                                                    std::optional<engine::Quat> rotation,
                                                                    bool activateObject, engine::Transform* parent) {
  hiddenParent();
  PoolableObject* chosen = nullptr;
  for (std::size_t i = 0; i < pool_.size();) {
    PoolableObject* po = pool_[i].get();
    // A copy destroyed behind the pool's back is dropped here. If no parked copy turns up, the
    // whole list has been swept, so the size test below counts only existing copies.
    if (!po) {
      pool_.erase(pool_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (po->isInPool_) {
      try {
        engine::Transform& t = po->transform();
        // Placed while still parked, so handlers that run on activation already see the new
        // position. The scale is reset because the last user may have changed it.
        t.setPosition(position ? *position : prefab_->transform().position());
        t.setRotation(rotation ? *rotation : prefab_->transform().rotation());
        t.setLocalScale(prefab_->transform().localScale());
        chosen = po;
        break;
      } catch (const std::exception&) {
        engine::Log::error(
            "[ObjectPoolController] Error taking element from pool. Was the element destroyed without "
            "ObjectPoolController before?");
      }
    }
    ++i;
  }
  if (!chosen && static_cast<std::int32_t>(pool_.size()) < prefabPoolObj_->maxPoolSize) {
    PoolableObject* made = newPooledInstance(position, rotation, activateObject, false);
    // If the copy was made active, its activation handlers have already run by the time the parent
    // is set.
    made->transform().setParent(parent, true);
    return made;
  }
  if (chosen) {
    takeFromPool(*chosen, parent, activateObject);
    return chosen;
  }
  return nullptr;
}

// Expects a prefab with a PoolableObject, which instantiate() and preload() check before they ask
// for a pool. The new copy enters the list whether it is parked or handed out, so it counts
// towards the pool size either way.
PoolableObject* ObjectPoolController::ObjectPool::newPooledInstance(std::optional<engine::Vec3> position,
                                                                    std::optional<engine::Quat> rotation,
                                                                    bool createActive, bool addToPool) {
  // Tells setElementToPool that a copy parked from here was never in use and must not get
  // destruction or deactivation messages.
  FlagScope during(ObjectPoolController::isDuringInstantiate_, true);
  engine::SceneObject& prefab = *prefab_;
  // The copy is made inactive; the template gets its own state back afterwards (also when
  // the copy fails), so an inactive live object used as a template is not switched on.
  const bool prefabWasActive = prefab.activeSelf();
  prefab.setActive(false);
  engine::SceneObject* copy = nullptr;
  try {
    copy = &engine::instantiate(prefab);
  } catch (...) {
    prefab.setActive(prefabWasActive);
    throw;
  }
  prefab.setActive(prefabWasActive);
  copy->transform().setPosition(position ? *position : engine::Vec3{});
  copy->transform().setRotation(rotation ? *rotation : engine::Quat{});

  PoolableObject* po = copy->getComponent<PoolableObject>();
  // The copy constructor leaves the pool link and serial number out, so they are set here. The
  // link is what later lets destroyImpl recognise the copy as pooled.
  po->pool_ = self;
  po->serialNumber_ = ++ObjectPoolController::globalSerialNumber_;
  // A copy named Rock with serial number 12 becomes Rock12. The counter is shared by all pools.
  copy->setName(copy->name() + std::to_string(po->serialNumber_));
  po->createdWithPoolController_ = true;
  pool_.emplace_back(po);

  if (addToPool) {
    setElementToPool(*po);
  } else {
    ++po->usageCount_;
    if (createActive) {
      copy->setActive(true);
      if (prefabPoolObj_->sendPoolableActivateDeactivateMessages)
        ObjectPoolController::callMethodOnObject(*copy, kActivatedMessage, true, true,
                                                 prefabPoolObj_->useReflectionInsteadOfMessages);
    }
  }
  return po;
}

void ObjectPoolController::ObjectPool::preload() {
  hiddenParent();
  // Copies in use count as well: with preloadCount 5 and three copies in the list, two are made. A
  // second preload therefore adds nothing if no copy was lost.
  const std::int32_t n = prefabPoolObj_->preloadCount - static_cast<std::int32_t>(pool_.size());
  if (n <= 0) return;
  FlagScope during(ObjectPoolController::isDuringPreload_, true);
  const bool active = prefab_->activeSelf();
  for (std::int32_t i = 0; i < n; ++i) newPooledInstance(std::nullopt, std::nullopt, active, true);
}

// Compares the stored address because this is called from a copy's destruction, when get() may no
// longer return it. A copy that is not listed is ignored, so onDestroy and the destructor can both
// call this.
void ObjectPoolController::ObjectPool::remove(PoolableObject* poolObj) {
  auto it = std::find_if(pool_.begin(), pool_.end(),
                         [&](const engine::Ref<PoolableObject>& r) { return r.getUnchecked() == poolObj; });
  if (it != pool_.end()) pool_.erase(it);
}

int ObjectPoolController::ObjectPool::deactivateAll() {
  int count = 0;
  // A copy of the list: parking may run components that change the pool.
  auto copies = pool_;
  for (auto& r : copies) {
    // Parking an earlier copy may have destroyed or parked this one, so both are checked anew for
    // each entry.
    PoolableObject* po = r.get();
    if (!po || po->isInPool_) continue;
    setElementToPool(*po);
    ++count;
  }
  return count;
}

// Messages go out first, while the object is still active, because the messaging system only
// reaches active objects. Then the copy is marked, moved under the holder and switched off. A copy
// that is already parked gets no second round of messages and is only put back under the holder if
// it has strayed.
void ObjectPoolController::ObjectPool::setElementToPool(PoolableObject& poolObj) {
  engine::SceneObject& obj = poolObj.sceneObject();
  if (poolObj.pool_.expired()) {
    engine::Log::error("Tried to put object into pool which was not created with ObjectPoolController", &obj);
    return;
  }
  engine::Transform* hidden = hiddenParent();
  if (poolObj.isInPool_) {
    if (obj.transform().parent() == hidden) {
      engine::Log::warning("Object is already in Pool", &obj);
    } else {
      engine::Log::warning("Object was already in pool but parented to Pool-Parent. Reparented.", &obj);
      obj.transform().setParent(hidden, true);
      if (obj.transform().parent() != hidden) {
        engine::Log::error("Object couldn\xEF\xBF\xBDt be reparented. Deleted", &obj);
        engine::destroyImmediate(obj);
      }
    }
    return;
  }
  if (!ObjectPoolController::isDuringInstantiate_) {
    const bool reflection = prefabPoolObj_->useReflectionInsteadOfMessages;
    if (prefabPoolObj_->sendAwakeStartOnDestroyMessage) {
      // The destroy message also reaches the copy's own PoolableObject; this flag keeps its
      // onDestroy from taking the copy out of the pool.
      FlagScope sending(poolObj.isDuringDestroyMessage_, true);
      ObjectPoolController::callMethodOnObject(obj, engine::msg::Destroy, true, true, reflection);
    }
    if (prefabPoolObj_->sendPoolableActivateDeactivateMessages)
      ObjectPoolController::callMethodOnObject(obj, kDeactivatedMessage, true, true, reflection);
  }
  poolObj.isInPool_ = true;
  obj.transform().setParent(hidden, true);
  // The inactive holder already hides the copy. Its own state is switched off too, so that it
  // stays inactive after leaving the holder until takeFromPool activates it.
  obj.setActive(false);
}

// Parent and scene are settled before activation, so handlers run with the copy in its final
// place. With activateObject false it is handed out inactive and no messages are sent.
void ObjectPoolController::ObjectPool::takeFromPool(PoolableObject& poolObj, engine::Transform* parent,
                                                    bool activateObject) {
  engine::SceneObject& obj = poolObj.sceneObject();
  if (!poolObj.isInPool_) {
    engine::Log::error("Tried to take an object from Pool which is not available!", &obj);
    return;
  }
  poolObj.isInPool_ = false;
  ++poolObj.usageCount_;
  obj.transform().setParent(parent, true);
  if (!parent) {
    // A parked copy may sit under the persistent root; in use it belongs to the active scene.
    engine::SceneManager& scenes = engine::Engine::instance().scenes();
    engine::Scene active = scenes.activeScene();
    if (active.isValid() && obj.scene() != active) scenes.moveToScene(obj, active);
  }
  if (activateObject) {
    // Cleared so that after setActive it shows whether the engine has just run the real creation.
    // A preloaded copy on its first use sets it through onCreate and gets no imitation; on its
    // second use it stays false, and Create and Start are sent by hand.
    poolObj.awakeJustCalled_ = false;
    obj.setActive(true);
    const bool reflection = prefabPoolObj_->useReflectionInsteadOfMessages;
    if (prefabPoolObj_->sendAwakeStartOnDestroyMessage && !poolObj.awakeJustCalled_) {
      ObjectPoolController::callMethodOnObject(obj, engine::msg::Create, true, false, reflection);
      // Tested again because the parent may be inactive or a Create handler may have switched the
      // object off.
      if (obj.activeInHierarchy())
        ObjectPoolController::callMethodOnObject(obj, engine::msg::Start, true, false, reflection);
    }
    if (prefabPoolObj_->sendPoolableActivateDeactivateMessages)
      ObjectPoolController::callMethodOnObject(obj, kActivatedMessage, true, true, reflection);
  }
}

// --------------------------------------------------------------------------------------------
// ObjectPoolController

engine::Transform& ObjectPoolController::poolsParent(bool persistent) {
  PoolStatics& s = statics();
  engine::Ref<engine::Transform>& slot = persistent ? s.persistentPoolsParent : s.poolsParent;
  if (!slot) {
    const char* name = persistent ? persistentObjectPoolsParentName : objectPoolsParentName;
    // An existing root of that name is reused before a new one is made, so a lost reference does
    // not lead to a second root.
    engine::SceneObject* root = findRootInLoadedScenes(name);
    if (!root) root = &engine::SceneObject::create(name);
    if (persistent) engine::keepAcrossScenes(*root);
    slot = &root->transform();
  }
  return *slot;
}

std::shared_ptr<ObjectPoolController::ObjectPool> ObjectPoolController::getPool(engine::SceneObject& prefab,
                                                                                PoolableObject& prefabPoolObj) {
  auto& pools = statics().pools;
  // The index operator inserts an empty entry for an unknown prefab, which is filled at once. self
  // is set from outside because the constructor has no shared pointer to hand out; new copies
  // receive their pool link from it.
  auto& entry = pools[prefab.instanceId()];
  if (!entry) {
    entry = std::make_shared<ObjectPool>(prefab, prefabPoolObj);
    entry->self = entry;
  }
  return entry;
}

// Only looks: unlike getPool it creates no pool and returns null for an unknown prefab.
ObjectPoolController::ObjectPool* ObjectPoolController::findPool(const engine::SceneObject& prefab) {
  auto& pools = statics().pools;
  auto it = pools.find(prefab.instanceId());
  return it == pools.end() ? nullptr : it->second.get();
}

engine::SceneObject& ObjectPoolController::instantiate(engine::SceneObject& prefab, engine::Transform* parent) {
  return instantiate(prefab, std::nullopt, std::nullopt, parent);
}

engine::SceneObject& ObjectPoolController::instantiate(engine::SceneObject& prefab, engine::Vec3 position,
                                                       engine::Quat rotation, engine::Transform* parent) {
  // The explicit optionals select the overload below; passing the plain values would call this
  // function again without end.
  return instantiate(prefab, std::optional<engine::Vec3>(position), std::optional<engine::Quat>(rotation), parent);
}

engine::SceneObject& ObjectPoolController::instantiate(engine::SceneObject& prefab,
                                                       std::optional<engine::Vec3> position,
                                                       std::optional<engine::Quat> rotation,
                                                       engine::Transform* parent) {
  PoolableObject* prefabPool = prefab.getComponent<PoolableObject>();
  if (!prefabPool)
    return instantiateWithoutPool(prefab, position.value_or(engine::Vec3{}), rotation.value_or(engine::Quat{}),
                                  parent);
  // Holding the shared pointer keeps the pool alive during the call, even if a handler run by the
  // activation resets the statics.
  std::shared_ptr<ObjectPool> pool = getPool(prefab, *prefabPool);
  if (PoolableObject* po = pool->getPooledInstance(position, rotation, prefab.activeSelf(), parent))
    return po->sceneObject();
  return instantiateWithoutPool(prefab, position.value_or(engine::Vec3{}), rotation.value_or(engine::Quat{}),
                                parent);
}

engine::SceneObject& ObjectPoolController::instantiateWithoutPool(engine::SceneObject& prefab,
                                                                  engine::Transform* parent) {
  return instantiateWithoutPool(prefab, engine::Vec3{}, engine::Quat{}, parent);
}

engine::SceneObject& ObjectPoolController::instantiateWithoutPool(engine::SceneObject& prefab, engine::Vec3 position,
                                                                  engine::Quat rotation, engine::Transform* parent) {
  engine::SceneObject* copy = nullptr;
  {
    FlagScope during(isDuringInstantiate_, true);
    engine::InstantiateOptions options;
    options.parent = parent;
    copy = &engine::instantiate(prefab, options);
    copy->transform().setPosition(position);
    copy->transform().setRotation(rotation);
  }
  if (PoolableObject* po = copy->getComponent<PoolableObject>()) {
    // An ordinary object from now on: destroyed normally, never parked.
    po->createdWithPoolController_ = true;
    // Removing the component makes destroyImpl treat the copy as unpooled. Until the removal takes
    // effect, its isPendingDestroy() test has the same result.
    engine::destroy(*po);
  }
  return *copy;
}

bool ObjectPoolController::destroy(engine::SceneObject& object) { return destroyImpl(object, false); }
bool ObjectPoolController::destroyImmediate(engine::SceneObject& object) { return destroyImpl(object, true); }

// Deals with poolable objects below first, so that pooled children return to their own pools
// instead of being lost with their parent: a pooled bullet under an unpooled ship is parked, then
// the ship is destroyed. Returns true if the object was parked or destroyed at once, false if its
// destruction was left to engine::destroy.
bool ObjectPoolController::destroyImpl(engine::SceneObject& object, bool immediate) {
  PoolableObject* own = object.getComponent<PoolableObject>();
  if (object.transform().childCount() > 0) {
    std::vector<engine::Ref<PoolableObject>> nested;
    collectPoolables(object, nested);
    for (auto& r : nested) {
      PoolableObject* po = r.get();
      // An earlier entry may have been the parent of this one and have parked or destroyed it
      // already.
      if (!po || po->isInPool_) continue;
      destroyImpl(po->sceneObject(), immediate);
    }
  }
  if (own && !own->isPendingDestroy()) {
    // The lock fails for a copy that never had a pool or whose pool is gone, and it is then
    // destroyed like any other object.
    if (auto pool = own->pool_.lock()) {
      pool->setElementToPool(*own);
      return true;
    }
  }
  if (immediate) {
    engine::destroyImmediate(object);
    return true;
  }
  engine::destroy(object);
  return false;
}

void ObjectPoolController::preload(engine::SceneObject& prefab) {
  PoolableObject* prefabPool = prefab.getComponent<PoolableObject>();
  if (!prefabPool) {
    engine::Log::warning("Can not preload because prefab '" + prefab.name() + "' is not poolable");
    return;
  }
  getPool(prefab, *prefabPool)->preload();
}

void ObjectPoolController::callMethodOnObject(engine::SceneObject& obj, std::string_view method,
                                              bool includeChildren, bool includeInactive, bool useReflection) {
  if (useReflection) {
    // Targets are collected before the first call because handlers may add or destroy components.
    // The shared liveness record outlives its component, so it can be checked without touching a
    // destroyed one.
    std::vector<std::pair<engine::Component*, std::shared_ptr<engine::Liveness>>> targets;
    auto visit = [&](const engine::SceneObject& o) {
      // Returning true skips only this object's components; the walk still goes on.
      if (!includeInactive && !o.activeInHierarchy()) return true;
      for (auto& c : o.components()) {
        if (!includeInactive && !c->lifecycleEnabled()) continue;
        targets.emplace_back(c.get(), c->liveness());
      }
      return includeChildren || &o == &obj;
    };
    if (includeChildren) {
      obj.visitPreOrder(true, visit);
    } else {
      visit(obj);
    }
    for (auto& [c, life] : targets)
      if (life->alive) engine::invokeNamed(*c, method);
    return;
  }
  // This path does not use includeInactive. The warning does not stop the message from being sent.
  if (!obj.activeInHierarchy()) {
    engine::Log::warning("Tried to call method \"" + std::string(method) +
                             "\" on an inactive SceneObject using Host-Messaging-System. This only works on active "
                             "SceneObjects and Components! Check \"useReflectionInsteadOfMessages\"!",
                         &obj);
  }
  if (includeChildren)
    engine::broadcastMessage(obj, method);
  else
    engine::sendMessage(obj, method);
}

void ObjectPoolController::resetStatics() {
  PoolStatics& s = statics();
  // Copies that are still around lose their pool once nothing else holds it, and a later destroy()
  // removes them for good.
  s.pools.clear();
  s.poolsParent = nullptr;
  s.persistentPoolsParent = nullptr;
  isDuringPreload_ = false;
  isDuringInstantiate_ = false;
  globalSerialNumber_ = 0;
}

// --------------------------------------------------------------------------------------------
// PoolableObject

void PoolableObject::reflect(engine::TypeBuilder<PoolableObject>& t) {
  t.field("maxPoolSize", &PoolableObject::maxPoolSize);
  t.field("preloadCount", &PoolableObject::preloadCount);
  t.field("doNotDestroyOnLoad", &PoolableObject::doNotDestroyOnLoad);
  t.field("sendAwakeStartOnDestroyMessage", &PoolableObject::sendAwakeStartOnDestroyMessage);
  t.field("sendPoolableActivateDeactivateMessages", &PoolableObject::sendPoolableActivateDeactivateMessages);
  t.field("useReflectionInsteadOfMessages", &PoolableObject::useReflectionInsteadOfMessages);
}

// Takes over the settings only. Pool link, serial number and parked state belong to a single copy;
// taken over, they would tie a clone to a pool that does not list it.
PoolableObject::PoolableObject(const PoolableObject& o)
    : engine::HostBehaviour(o),
      maxPoolSize(o.maxPoolSize),
      preloadCount(o.preloadCount),
      doNotDestroyOnLoad(o.doNotDestroyOnLoad),
      sendAwakeStartOnDestroyMessage(o.sendAwakeStartOnDestroyMessage),
      sendPoolableActivateDeactivateMessages(o.sendPoolableActivateDeactivateMessages),
      useReflectionInsteadOfMessages(o.useReflectionInsteadOfMessages) {}

PoolableObject::~PoolableObject() {
  // Copies that never became active get no destruction handler; they leave the list here.
  if (auto pool = pool_.lock()) pool->remove(this);
}

// Read by takeFromPool to tell the first activation from a reuse.
void PoolableObject::onCreate() { awakeJustCalled_ = true; }

void PoolableObject::onDestroy() {
  // Set while the pool imitates destruction: the object lives on and must stay in the list.
  if (isDuringDestroyMessage_) return;
  if (auto pool = pool_.lock()) pool->remove(this);
}

// Parks every copy of this pool that is in use, this one included, and returns their number; 0
// without a pool.
int PoolableObject::deactivateAllPoolableObjectsOfMyKind() {
  auto pool = pool_.lock();
  return pool ? pool->deactivateAll() : 0;
}

}  // namespace Vt::Essentials
