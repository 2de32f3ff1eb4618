/*
 * Collects deferred actions in one process-wide queue and runs them wave by wave. An add places
 * its action relative to the wave now running and creates a hidden host object if none exists; the
 * host's frame callbacks then drain the queue until it is empty. Queue, wave number and flags live
 * in a function-local state instead of the component, so queued items outlive a destroyed host.
 */
#include "framework/queue/dependency_synchronizer.h"

#include "engine/base/log.h"
#include "engine/base/scope_guard.h"
#include "engine/base/static_reset.h"
#include "engine/core/scene_object.h"
#include "engine/loop/application.h"
#include "engine/loop/engine.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/instantiate.h"

namespace Vt::Essentials::Dependency {

namespace {
struct State {
  std::int32_t currentPriority = 0;
  bool hasInstance = false;
  bool appClosing = false;
  SimplePriorityQueue<DependencyItem> queue;
  engine::EventToken quitToken;
  void reset() {
    if (quitToken) engine::Application::quitting().remove(quitToken);
    quitToken = {};
    currentPriority = 0;
    hasInstance = false;
    appClosing = false;
    queue.clear();
  }
};
State& st() {
  static State s;
  return s;
}
const engine::StaticResetEntry resetSynchronizer{"Vt.Essentials.Dependency.DependencySynchronizer",
                                                 [] { st().reset(); }};
// The engine is destroying its scenes: a refresh asked for by a disable handler has nothing
// left to refresh, and no scene to make the synchronizer in.
bool scenesTornDown() {
  engine::Engine* e = engine::Engine::current();
  return e && e->scenes().shuttingDown();
}

}  // namespace

void DependencySynchronizer::resetStatics() { st().reset(); }

void* DependencySynchronizer::add(DependencyAction action, std::int32_t priorityOffset, std::int32_t hierarchyDepth,
                                  std::int32_t dependencyDepth, const engine::Object* context) {
  State& s = st();
  if (s.appClosing || scenesTornDown()) return nullptr;
  if (!s.hasInstance) createInstance();
  // While an action of wave 2 runs, currentPriority is 2, so an offset of 1 lands in wave 3.
  // Outside a drain it is 0 and the offset is the wave itself.
  return s.queue.add(DependencyItem{s.currentPriority + priorityOffset, hierarchyDepth, dependencyDepth, action, context});
}

// The handle must still be queued: the null that add returns while quitting makes the queue throw
// InvalidCastError.
void DependencySynchronizer::remove(void* handle) { st().queue.remove(handle); }
bool DependencySynchronizer::isEmpty() { return st().queue.isEmpty(); }
std::size_t DependencySynchronizer::count() { return st().queue.count(); }
std::int32_t DependencySynchronizer::currentPriority() { return st().currentPriority; }
bool DependencySynchronizer::hasInstance() { return st().hasInstance; }
bool DependencySynchronizer::appClosing() { return st().appClosing; }

void DependencySynchronizer::createInstance() {
  State& s = st();
  // Set before the object exists, so an add made during its creation does not build a second host.
  s.hasInstance = true;
  auto& obj = engine::SceneObject::create(std::string("\u00B0") + "DependencySynchronizer");
  obj.addComponent<DependencySynchronizer>();
  engine::keepAcrossScenes(obj);
  if (!s.quitToken) s.quitToken = engine::Application::quitting().add([] { st().appClosing = true; });
}

void DependencySynchronizer::runQueue() {
  State& s = st();
  engine::ScopeGuard reset([] { st().currentPriority = 0; });
  while (!s.queue.isEmpty()) {
    // The item is copied out and its node recycled before the action runs, so the action may add
    // more; this same loop picks those up.
    DependencyItem item = s.queue.dequeue();
    s.currentPriority = item.priority;
    try {
      item.action();
    } catch (...) {
      engine::Log::exception(std::current_exception(), item.context);
    }
  }
}

DependencySynchronizer::~DependencySynchronizer() {
  // Also when it goes before its start-up ran (no onDestroyEx then).
  if (isCreated()) st().hasInstance = false;
}

void DependencySynchronizer::onFrame() { runQueue(); }
void DependencySynchronizer::onLateFrame() { runQueue(); }

void DependencySynchronizer::onDestroyEx() {
  InitializationBehaviour<>::onDestroyEx();
  // The next add makes a new host, which goes on with whatever is still queued.
  st().hasInstance = false;
}

}  // namespace Vt::Essentials::Dependency
