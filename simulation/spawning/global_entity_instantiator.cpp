/*
 * Creates run-time objects in the scene for the simulation and gets rid of them again, at the end
 * of a step or in one sweep. Calls by group name make a parent object under the singleton
 * instance, remember it in a file-wide map and pass on to the overload that does the actual
 * copying. Objects handed to destroyConsistent wait in a queue that the stepper drains through
 * this service's updateConsistent action. The instance is made on demand, joins the stepper when
 * enabled, and clears its children when the simulation state becomes PreInitialize or Stopped.
 */
#include "simulation/spawning/global_entity_instantiator.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/base/static_reset.h"
#include "engine/loop/engine.h"
#include "engine/scene/instantiate.h"
#include "framework/objects/object_pool_controller.h"
#include "framework/objects/scene_object_helper.h"

namespace Vt::GameSDK::ConsistentPhysics {

namespace {

// Kept outside the component, so the scene choice, the groups and the queue do not depend on which
// instance is alive. The Refs can go dead, so test them before use.
struct Statics {
  engine::Scene instantiationScene;
  std::map<std::string, engine::Ref<engine::SceneObject>> parents;
  std::vector<engine::Ref<engine::SceneObject>> toDestroyOnEndOfFrame;
};
Statics& statics() {
  // Built on first use, so it is ready even for a call made while other globals are still being
  // initialized.
  static Statics s;
  return s;
}
const engine::StaticResetEntry resetEntry{"Vt.GameSDK.ConsistentPhysics.GlobalEntityInstantiator",
                                          [] { GlobalEntityInstantiator::resetStatics(); }};

}  // namespace

GlobalEntityInstantiator::GlobalEntityInstantiator() : destroyQueued_([] { destroyQueued(); }) {}
// The copy gets its own action and starts with subscribed_ false, so it has to join the stepper
// through its own onEnable.
GlobalEntityInstantiator::GlobalEntityInstantiator(const GlobalEntityInstantiator& o)
    : Essentials::SingletonHostBehaviour<GlobalEntityInstantiator>(o), IConsistentPhysicsService(o),
      Snapshots::ISnapshotComponent(o), destroyQueued_([] { destroyQueued(); }) {}

void GlobalEntityInstantiator::resetStatics() {
  statics().instantiationScene = engine::Scene();
  statics().parents.clear();
  statics().toDestroyOnEndOfFrame.clear();
}

const std::map<std::string, engine::Ref<engine::SceneObject>>& GlobalEntityInstantiator::parentGroups() {
  return statics().parents;
}

std::size_t GlobalEntityInstantiator::queuedCount() { return statics().toDestroyOnEndOfFrame.size(); }

GlobalEntityInstantiator& GlobalEntityInstantiator::ensureInstance() {
  if (GlobalEntityInstantiator* existing = doesInstanceExist()) return *existing;
  engine::SceneObject& o = engine::SceneObject::create(kObjectName);
  GlobalEntityInstantiator& g = o.addComponent<GlobalEntityInstantiator>();
  engine::Scene scene = statics().instantiationScene;
  // An unset or unloaded scene leaves the new object where it was created.
  if (scene.isValid() && scene.isLoaded() && o.scene() != scene) engine::Engine::instance().scenes().moveToScene(o, scene);
  return g;
}

engine::Scene GlobalEntityInstantiator::instantiationScene() { return statics().instantiationScene; }

void GlobalEntityInstantiator::setInstantiationScene(engine::Scene scene) {
  // Stored before ensureInstance, so an instance made by that call already moves to the new scene.
  // The check below then serves an instance that existed before.
  statics().instantiationScene = scene;
  GlobalEntityInstantiator& g = ensureInstance();
  engine::SceneObject& o = g.sceneObject();
  if (scene.isValid() && scene.isLoaded() && o.scene() != scene && o.transform().parent() == nullptr)
    engine::Engine::instance().scenes().moveToScene(o, scene);
}

engine::SceneObject& GlobalEntityInstantiator::instantiateObject(const engine::SceneObject& templ,
                                                                 const std::string& parentName,
                                                                 const InstantiateSettings& settings) {
  GlobalEntityInstantiator& g = ensureInstance();
  auto& parents = statics().parents;
  auto it = parents.find(parentName);
  // A group destroyed elsewhere leaves a dead Ref in the map. It counts as missing, and the new
  // group replaces the entry.
  if (it == parents.end() || !it->second) {
    engine::SceneObject& group = engine::SceneObject::create(parentName, &g.transform());
    parents[parentName] = engine::Ref<engine::SceneObject>(&group);
    return instantiateObject(templ, &group.transform(), settings);
  }
  return instantiateObject(templ, &it->second->transform(), settings);
}

engine::SceneObject& GlobalEntityInstantiator::instantiateObject(const engine::SceneObject& templ,
                                                                 engine::Transform* parent,
                                                                 const InstantiateSettings& settings) {
  // Called for its side effect: a live instance is what drains the destroy queue and reacts to
  // state changes.
  ensureInstance();
  // Templates toggle without side effects; the copy is made inactive and starts only once placed.
  auto& source = const_cast<engine::SceneObject&>(templ);
  const bool templateActive = source.activeSelf();
  if (templateActive) source.setActive(false);
  std::optional<engine::Vec3> position = settings.localPosition;
  std::optional<engine::Quat> rotation = settings.localRotation;
  // A position or rotation given alone is completed with the identity rotation or a default
  // vector. With neither given, both stay empty.
  if (position && !rotation) rotation = engine::Quat::identity();
  if (!position && rotation) position = engine::Vec3();
  engine::SceneObject* made = nullptr;
  try {
    made = &Essentials::SceneObjectHelper::instantiate(source, parent, position, rotation, std::nullopt, {},
                                                        settings.activation);
  } catch (...) {
    // The template belongs to the caller, so a failed copy must not leave it switched off.
    if (templateActive) source.setActive(true);
    throw;
  }
  engine::SceneObject& copy = *made;
  // Name and scale are set while the copy is still inactive, so code that runs on activation finds
  // them in place.
  if (!settings.name.empty()) copy.setName(settings.name);
  if (settings.localScale) copy.transform().setLocalScale(*settings.localScale);

  // An active template yields an active copy unless AlwaysDeactivate is asked for; an inactive one
  // yields an active copy only with AlwaysActivate. So OnlyIfPrefabIsActive follows the state the
  // template had on entry, not the temporary inactive one.
  if (templateActive) {
    source.setActive(true);
    if (settings.activation != ActivationType::AlwaysDeactivate) copy.setActive(true);
  } else if (settings.activation == ActivationType::AlwaysActivate) {
    copy.setActive(true);
  }
  return copy;
}

void GlobalEntityInstantiator::destroyConsistent(engine::SceneObject& object) {
  auto& queue = statics().toDestroyOnEndOfFrame;
  // A dead entry with the same address does not count as a duplicate, because a new object may
  // have been given the memory of a destroyed one.
  for (const auto& q : queue)
    if (q.getUnchecked() == &object && q) return;
  queue.emplace_back(&object);
}

void GlobalEntityInstantiator::destroyQueued() {
  auto& queue = statics().toDestroyOnEndOfFrame;
  while (!queue.empty()) {
    // The entry is copied and removed before the object is destroyed, since destruction may queue
    // further objects. Those are appended and handled by this same loop.
    engine::Ref<engine::SceneObject> front = queue.front();
    queue.erase(queue.begin());
    if (front) Essentials::ObjectPoolController::destroyImmediate(*front);
  }
}

void GlobalEntityInstantiator::destroyObjectsImmediate(const std::string& parentName) {
  auto& parents = statics().parents;
  if (parentName.empty()) {
    GlobalEntityInstantiator& g = ensureInstance();
    engine::Transform& own = g.transform();
    while (own.childCount() > 0) {
      // Each pass must lower the child count. If it does not, the loop would try the same first
      // child forever, so it logs and stops.
      const int before = own.childCount();
      Essentials::ObjectPoolController::destroyImmediate(own.child(0).sceneObject());
      if (own.childCount() >= before) {
        engine::Log::error("[GlobalEntityInstantiator] A run-time object could not be destroyed; clean-up stopped.", &g);
        break;
      }
    }
    parents.clear();
    return;
  }
  auto it = parents.find(parentName);
  if (it == parents.end()) return;
  ensureInstance();
  if (it->second) Essentials::ObjectPoolController::destroyImmediate(*it->second);
  // The entry goes even when its object was already dead; the next instantiation under this name
  // makes a fresh group.
  parents.erase(it);
}

void GlobalEntityInstantiator::onEnable() {
  // Made on demand, also where no level runs: without a stepper there is nothing to join.
  if (PhysicsStepper::doesSingletonInstanceExist()) {
    PhysicsStepper::registerConsistentService(this);
    PhysicsStepper::instance()->SimulationStateChanged.add(this, &GlobalEntityInstantiator::onSimulationStateChanged);
    subscribed_ = true;
  }
}

void GlobalEntityInstantiator::onDisable() {
  // Needs no subscribed_ check, because unregistering does nothing when there is no stepper or the
  // service is not in its list.
  PhysicsStepper::unRegisterConsistentService(this);
  if (subscribed_ && PhysicsStepper::doesSingletonInstanceExist())
    PhysicsStepper::instance()->SimulationStateChanged.remove(this, &GlobalEntityInstantiator::onSimulationStateChanged);
  subscribed_ = false;
}

void GlobalEntityInstantiator::onSimulationStateChanged(PhysicsStepper::SimulationState state) {
  // The stepper sets PreInitialize before it runs the services' initialization, and Stopped before
  // it restores snapshot 0, so leftovers of the last run are cleared ahead of both.
  if (state == PhysicsStepper::SimulationState::PreInitialize || state == PhysicsStepper::SimulationState::Stopped)
    destroyObjectsImmediate();
}

}  // namespace Vt::GameSDK::ConsistentPhysics
