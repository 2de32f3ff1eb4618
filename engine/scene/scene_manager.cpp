/*
 * Owns the scene records and carries out loading, unloading and moving between scenes. Load and
 * unload requests only join a queue; processQueued runs them in request order from the next frame
 * on, through loadNow and unloadNow. records_ owns every scene reachable by handle, loaded_ lists
 * the loaded ones in load order, and active_ holds a handle or 0 for none. The persistent scene
 * sits in both containers but is left out of counts, indices, the active role and the unloading
 * done by a single-mode load.
 */
#include "engine/scene/scene_manager.h"

#include <algorithm>

#include "engine/core/hierarchy_version.h"
#include "engine/base/log.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/lifecycle.h"

namespace engine {

// The template space is held apart from records_ and loaded_, so no handle lookup finds it and no
// scene unload touches it.
SceneManager::SceneManager(SceneRegistry& registry) : registry_(registry) {
  templateSpace_ = std::make_unique<SceneRecord>(-1, "Templates", -1);
  templateSpace_->isTemplateSpace = true;
}

SceneManager::~SceneManager() { unloadAll(); }

SceneRecord& SceneManager::makeRecord(std::string name, int buildIndex, LocalPhysics physics) {
  const std::int32_t h = nextHandle_++;
  auto rec = std::make_unique<SceneRecord>(h, std::move(name), buildIndex);
  rec->localPhysics = physics;
  SceneRecord& ref = *rec;
  // Stored before the physics factory runs, so the factory can already resolve the handle it is
  // given. The record is not in loaded_ yet; the caller adds it there when it is ready.
  records_.emplace(h, std::move(rec));
  if (physicsFactory_) ref.physics = physicsFactory_(ref.handleValue(), physics);
  return ref;
}

SceneRecord* SceneManager::record(std::int32_t handle) const {
  auto it = records_.find(handle);
  return it == records_.end() ? nullptr : it->second.get();
}

std::shared_ptr<AsyncOperation> SceneManager::enqueue(const SceneRegistry::Entry* e, LoadMode mode,
                                                      LocalPhysics physics, bool async) {
  Pending p;
  p.kind = Pending::Kind::Load;
  p.entry = e;
  p.mode = mode;
  p.physics = physics;
  // frame_ is the frame last passed to processQueued, so a request made during frame 10 runs in
  // frame 11 at the earliest. The current frame thus finishes with its scenes intact.
  p.notBefore = frame_ + 1;
  if (async) p.op = std::make_shared<AsyncOperation>();
  auto op = p.op;
  // The operation pointer was copied out first because the move empties p. It is null for a plain
  // loadScene, whose callers do not wait for completion.
  pending_.push_back(std::move(p));
  return op;
}

void SceneManager::loadScene(std::string_view name, LoadMode mode, LocalPhysics physics) {
  const auto* e = registry_.find(name);
  if (!e) {
    Log::error("Scene '" + std::string(name) +
               "' couldn't be loaded because it has not been added to the build settings.");
    return;
  }
  enqueue(e, mode, physics, false);
}

void SceneManager::loadScene(int buildIndex, LoadMode mode, LocalPhysics physics) {
  const auto* e = registry_.find(buildIndex);
  if (!e) {
    Log::error("Scene with build index " + std::to_string(buildIndex) +
               " couldn't be loaded because it has not been added to the build settings.");
    return;
  }
  enqueue(e, mode, physics, false);
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(std::string_view name, LoadMode mode,
                                                             LocalPhysics physics) {
  const auto* e = registry_.find(name);
  if (!e) {
    Log::error("Scene '" + std::string(name) +
               "' couldn't be loaded because it has not been added to the build settings.");
    return nullptr;
  }
  return enqueue(e, mode, physics, true);
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(int buildIndex, LoadMode mode, LocalPhysics physics) {
  const auto* e = registry_.find(buildIndex);
  if (!e) {
    Log::error("Scene with build index " + std::to_string(buildIndex) +
               " couldn't be loaded because it has not been added to the build settings.");
    return nullptr;
  }
  return enqueue(e, mode, physics, true);
}

// Only a loaded scene is accepted, but it can still vanish before the request is due, so
// processQueued checks again.
std::shared_ptr<AsyncOperation> SceneManager::unloadSceneAsync(Scene scene) {
  SceneRecord* r = scene.record();
  if (!r || !r->loaded) {
    Log::error("Unloading an invalid scene.");
    return nullptr;
  }
  Pending p;
  p.kind = Pending::Kind::Unload;
  p.target = scene;
  p.notBefore = frame_ + 1;
  p.op = std::make_shared<AsyncOperation>();
  auto op = p.op;
  pending_.push_back(std::move(p));
  return op;
}

// Unlike a load, this takes effect at once and raises no event. The new scene becomes active only
// when there is no active scene.
Scene SceneManager::createScene(std::string name, LocalPhysics physics) {
  SceneRecord& rec = makeRecord(std::move(name), -1, physics);
  rec.loaded = true;
  HierarchyVersion::bump();
  loaded_.push_back(&rec);
  if (active_ == 0) active_ = rec.handle();
  return rec.handleValue();
}

Scene SceneManager::activeScene() const { return record(active_) ? Scene(active_) : Scene(); }

// Returns false for a scene that is not loaded and for the persistent one. Choosing the scene that
// is already active succeeds without an event.
bool SceneManager::setActiveScene(Scene scene) {
  SceneRecord* r = scene.record();
  if (!r || !r->loaded || r->name() == kPersistentSceneName) return false;
  if (r->handle() == active_) return true;
  Scene old = activeScene();
  // Changed before the event, so listeners that ask for the active scene get the new one.
  active_ = r->handle();
  activeSceneChanged.invokeEach([](std::exception_ptr e) { HookCaller::report(e, nullptr); }, old, scene);
  return true;
}

int SceneManager::sceneCount() const {
  int n = 0;
  for (SceneRecord* r : loaded_) n += r->name() != kPersistentSceneName;
  return n;
}

Scene SceneManager::sceneAt(int index) const {
  int i = 0;
  for (SceneRecord* r : loaded_) {
    if (r->name() == kPersistentSceneName) continue;
    // The index counts visible scenes only: with Main, the persistent scene and a third one
    // loaded, index 1 is the third. A negative or too large index matches nothing and gives an
    // invalid scene.
    if (i++ == index) return r->handleValue();
  }
  return Scene();
}

Scene SceneManager::sceneByName(std::string_view name) const {
  for (SceneRecord* r : loaded_)
    if (r->name() == name) return r->handleValue();
  return Scene();
}

// Created on first use, so a program that never keeps an object has no such record. It is found by
// name, which is why that name has a special meaning throughout this class.
Scene SceneManager::persistentScene() {
  for (SceneRecord* r : loaded_)
    if (r->name() == kPersistentSceneName) return r->handleValue();
  SceneRecord& rec = makeRecord(kPersistentSceneName, -1, LocalPhysics::None);
  rec.loaded = true;
  HierarchyVersion::bump();
  loaded_.push_back(&rec);
  return rec.handleValue();
}

void SceneManager::moveToScene(SceneObject& root, Scene target) {
  SceneRecord* to = target.record();
  if (!to || !to->loaded) {
    Log::error("moveToScene: the target scene is not loaded.", &root);
    return;
  }
  if (root.transform().parent()) {
    Log::error("moveToScene only works for root objects.", &root);
    return;
  }
  SceneRecord* from = root.sceneRecord();
  // Nothing to do, so no error is logged: the root has no scene, is already there or belongs to
  // the templates.
  if (!from || from == to || from->isTemplateSpace) return;
  Scene fromHandle = from->handleValue();
  // The root leaves the old list before its subtree changes scene and joins the new list
  // afterwards, so the two scenes never list it together.
  from->removeRoot(root);
  Hierarchy::moveSubtree(root, *from, *to);
  to->addRoot(root);
  if (moveHook_) {
    // The move is complete at this point; an exception from the hook is reported and does not undo
    // it.
    try {
      moveHook_(root, fromHandle, target);
    } catch (...) {
      HookCaller::report(std::current_exception(), &root);
    }
  }
}

void SceneManager::keepAcrossScenes(SceneObject& object) {
  if (object.transform().parent()) {
    Log::error("keepAcrossScenes only works for root objects.", &object);
    return;
  }
  // Checked before persistentScene is called, so a refused template does not cause that scene to
  // be created.
  if (object.isTemplate()) {
    Log::error("keepAcrossScenes does not apply to templates.", &object);
    return;
  }
  moveToScene(object, persistentScene());
}

void SceneManager::unloadNow(SceneRecord& rec) {
  // Objects go in pre-order of the roots, as in a destroy of each root.
  std::vector<SceneObject*> roots = rec.roots();
  for (SceneObject* r : roots) Lifecycle::destroyObjectNow(*r);
  rec.loaded = false;
  HierarchyVersion::bump();
  std::erase(loaded_, &rec);
  Scene handle = rec.handleValue();
  // The first remaining scene in load order takes over, or none at all. No change event is raised
  // here; loadNow compares the scene before and after instead, so a single-mode load reports one
  // change and not one per unloaded scene.
  if (active_ == rec.handle()) {
    active_ = 0;
    for (SceneRecord* r : loaded_)
      if (r->name() != kPersistentSceneName) {
        active_ = r->handle();
        break;
      }
  }
  if (!shuttingDown_)
    sceneUnloaded.invokeEach([](std::exception_ptr e) { HookCaller::report(e, nullptr); }, handle);
  // Erased after the event, so a listener can still ask the handle for the scene's name. This
  // destroys the record, and rec must not be used afterwards.
  records_.erase(rec.handle());
}

// Unloads the old scenes first in single mode, then builds, activates and announces the new one.
// Both events come after activation, the active-scene change before sceneLoaded.
Scene SceneManager::loadNow(const SceneRegistry::Entry& entry, LoadMode mode, LocalPhysics physics) {
  Scene oldActive = activeScene();
  if (mode == LoadMode::Single) {
    // Collected first because unloadNow removes entries from loaded_, which would break a loop
    // over it.
    std::vector<SceneRecord*> victims;
    for (SceneRecord* r : loaded_)
      if (r->name() != kPersistentSceneName) victims.push_back(r);
    for (SceneRecord* r : victims) unloadNow(*r);
  }
  SceneRecord& rec = makeRecord(entry.name, entry.buildIndex, physics);
  Scene handle = rec.handleValue();
  // Set before the builder runs, so objects the builder instantiates without naming a scene land
  // in this one. An additive load takes the active role only when nobody holds it.
  if (mode == LoadMode::Single || active_ == 0) active_ = rec.handle();
  // Built inactive-first: the record is not loaded while the builder runs.
  try {
    SceneBuilder b(rec);
    // If the builder throws, the error is reported and the scene is still loaded with whatever was
    // built up to then.
    if (entry.builder) entry.builder(b);
  } catch (...) {
    HookCaller::report(std::current_exception(), nullptr);
  }
  rec.loaded = true;
  HierarchyVersion::bump();
  loaded_.push_back(&rec);
  Lifecycle::activateRoots(rec.roots());
  // Reloading the active scene counts as a change too, since the new record has a new handle. In
  // single mode the old handle passed to listeners no longer resolves.
  if (handle.isValid() && !(activeScene() == oldActive))
    activeSceneChanged.invokeEach([](std::exception_ptr e) { HookCaller::report(e, nullptr); }, oldActive,
                                  activeScene());
  sceneLoaded.invokeEach([](std::exception_ptr e) { HookCaller::report(e, nullptr); }, handle, mode);
  return handle;
}

void SceneManager::processQueued(std::uint64_t frame) {
  frame_ = frame;
  // Due requests are moved out before any of them runs. Scene handlers may queue more requests,
  // which then go to pending_ without disturbing the loop and wait for the next frame.
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->notBefore <= frame) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& p : due) {
    if (p.kind == Pending::Kind::Load) {
      loadNow(*p.entry, p.mode, p.physics);
    } else if (SceneRecord* r = p.target.record(); r && r->loaded) {
      unloadNow(*r);
    }
    // Completed even when the unload was skipped because its scene had already gone, so that
    // nobody waits for it forever.
    if (p.op) p.op->complete();
  }
}

void SceneManager::unloadAll() {
  // Shutdown: objects still get their disable/destroy handlers, listeners hear nothing more.
  shuttingDown_ = true;
  // A disable handler may still keep a new object across scenes, which makes a fresh persistent
  // record: unload until none is left (bounded, in case every unload makes another).
  for (std::size_t left = loaded_.size() * 2 + 8; !loaded_.empty() && left > 0; --left) unloadNow(*loaded_.front());
  // Requests still queued are dropped, and their operations are not completed.
  pending_.clear();
  records_.clear();
}

}  // namespace engine
