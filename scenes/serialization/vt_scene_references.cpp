/*
 * Keeps a process-wide table from id to component, filled while values are read and queried when
 * the queued references are resolved.
 */
#include "scenes/serialization/vt_scene_references.h"

#include "engine/base/static_reset.h"

namespace Vt::Serializer {
namespace {

// Both pointers refer to the same object: the Ref tells whether it still exists, the plain pointer
// saves a cast back to the interface.
struct Entry {
  engine::Ref<engine::Component> component;  // liveness: a destroyed target resolves to none
  ISerializableReference* reference = nullptr;
};
std::unordered_map<int32_t, Entry>& map() {
  static std::unordered_map<int32_t, Entry> m;
  return m;
}
const engine::StaticResetEntry resetEntry{"Vt.Serializer.VtSceneReferences", [] { map().clear(); }};

}  // namespace

// An object that is not a component gets an empty Ref and so never resolves.
void VtSceneReferences::cacheReference(int32_t refId, ISerializableReference& reference) {
  auto* component = dynamic_cast<engine::Component*>(&reference);
  map()[refId] = Entry{engine::Ref<engine::Component>(component), &reference};
}

ISerializableReference* VtSceneReferences::resolveReference(int32_t refId) {
  auto it = map().find(refId);
  if (it == map().end()) return nullptr;
  if (!it->second.component) return nullptr;
  return it->second.reference;
}

void VtSceneReferences::clearCache() { map().clear(); }
// Also counts entries whose component has since been destroyed, because `resolveReference` does
// not remove them.
std::size_t VtSceneReferences::count() { return map().size(); }

}  // namespace Vt::Serializer
