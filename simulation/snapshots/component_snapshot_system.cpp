/*
 * Finds the snapshot components of the loaded scenes, has ComponentSnapshots record their members
 * under a step number, and later has them written back. The store here knows just which steps
 * exist and which components took part; the values live in ComponentSnapshots, so clearing this
 * side does not touch them. A step must have been listed by createSnapshot before restoreSnapshot
 * accepts it.
 */
#include "simulation/snapshots/component_snapshot_system.h"

#include <algorithm>
#include <string>

#include "engine/base/log.h"
#include "engine/base/static_reset.h"
#include "engine/core/scene_object.h"
#include "engine/loop/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_record.h"
#include "simulation/snapshots/component_snapshots.h"
#include "simulation/snapshots/snapshot_component.h"
#include "utils/veltane_profiling.h"

namespace Vt::Snapshots {

using Essentials::VeltaneProfiling;

namespace {

// createdSnapshots alone decides whether a step can be restored. The map may still hold a
// component list for a step that has left it.
struct Store {
  std::vector<int32_t> createdSnapshots;
  std::map<int32_t, std::vector<engine::Ref<engine::Component>>> createdSnapshotComponents;
};
// A function-local static is built on first use, so the store exists whenever it is asked for,
// during static initialization too.
Store& store() {
  static Store s;
  return s;
}
const engine::StaticResetEntry resetEntry{"Vt.Snapshots.ComponentSnapshotSystem", [] {
                                            store().createdSnapshots.clear();
                                            store().createdSnapshotComponents.clear();
                                          }};

}  // namespace

std::vector<engine::Component*> ComponentSnapshotSystem::getSnapshotComponents() {
  auto scope = VeltaneProfiling::profile("[ComponentSnapshotSystem] GetSnapshotComponents()");
  std::vector<engine::Component*> out;
  engine::Engine* eng = engine::Engine::current();
  if (!eng) return out;
  // Every loaded scene in load order, the one kept across scene changes included.
  const std::vector<engine::SceneRecord*> loaded = eng->scenes().loaded();
  for (engine::SceneRecord* scene : loaded) {
    const std::vector<engine::SceneObject*> roots = scene->roots();
    for (engine::SceneObject* root : roots) {
      for (ISnapshotComponent* sc : root->getComponentsInChildren<ISnapshotComponent>(true)) {
        // The search is by interface, so each hit is cast across to its engine component; an
        // implementer that is not one is left out.
        if (auto* c = dynamic_cast<engine::Component*>(sc)) out.push_back(c);
      }
    }
  }
  return out;
}

void ComponentSnapshotSystem::createSnapshot(int32_t step) {
  auto& s = store();
  auto& list = s.createdSnapshotComponents[step];
  list.clear();
  // The list is complete before anything is recorded, because recording runs component callbacks.
  // If one of them destroys a later component, its reference gives null below and it is skipped.
  for (engine::Component* c : getSnapshotComponents()) list.emplace_back(c);
  for (auto& ref : list) {
    if (engine::Component* c = ref.get()) ComponentSnapshots::createComponentSnapshot(*c, step);
  }
  auto& ids = s.createdSnapshots;
  // Recording a step drops that step and all later ones: with 1, 2, 3, 4 listed, recording 3
  // leaves 1, 2 and then appends 3. The list therefore stays ascending and free of duplicates.
  ids.erase(std::remove_if(ids.begin(), ids.end(), [step](int32_t id) { return id >= step; }), ids.end());
  ids.push_back(step);
}

void ComponentSnapshotSystem::restoreSnapshot(int32_t step, bool logMissingWarning) {
  auto& s = store();
  // This test must come before the map access below, since operator[] would add an empty list for
  // an unknown step.
  if (std::find(s.createdSnapshots.begin(), s.createdSnapshots.end(), step) == s.createdSnapshots.end()) {
    if (logMissingWarning)
      engine::Log::warning("[SceneObjectsSnapshotRegistry] Tried to restore invalid snapshot " + std::to_string(step));
    return;
  }
  // A copy: an after-restore callback may record or clear snapshots.
  std::vector<engine::Ref<engine::Component>> list = s.createdSnapshotComponents[step];
  for (auto& ref : list) {
    // Destroyed since the recording: nothing to write into.
    if (engine::Component* c = ref.get()) ComponentSnapshots::restoreComponentSnapshot(*c, step);
  }
}

void ComponentSnapshotSystem::clearSnapshots() {
  store().createdSnapshots.clear();
  store().createdSnapshotComponents.clear();
}

const std::vector<int32_t>& ComponentSnapshotSystem::createdSnapshots() { return store().createdSnapshots; }

const std::vector<engine::Ref<engine::Component>>& ComponentSnapshotSystem::snapshotComponents(int32_t step) {
  static const std::vector<engine::Ref<engine::Component>> none;
  auto& m = store().createdSnapshotComponents;
  auto it = m.find(step);
  return it == m.end() ? none : it->second;
}

}  // namespace Vt::Snapshots
