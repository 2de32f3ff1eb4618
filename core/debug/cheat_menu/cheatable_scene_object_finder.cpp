/*
 * Caches the tagged scene objects that yielded a CheatableSceneObject, so that a repeated search
 * leaves unchanged entries alone. GetCheatableSceneObjects sends each hit through the
 * add-or-update path and returns copies of the cached entries. The vector keeps the order and
 * index_ maps an object to its slot, so the two must change together.
 */
#include "core/debug/cheat_menu/cheatable_scene_object_finder.h"

#include <algorithm>

#include "engine/core/scene_object.h"

namespace Vt::Essentials::CheatGui {

CheatableSceneObjectFinder::CheatableSceneObjectFinder(std::vector<std::string> tags)
    : cheatableSceneObjectTags_(std::move(tags)) {
  _cheatableSceneObjects.reserve(EXPECTED_COLLECTIONSIZE);
  index_.reserve(EXPECTED_COLLECTIONSIZE);
}

std::vector<CheatableSceneObject> CheatableSceneObjectFinder::GetCheatableSceneObjects() {
  // An object with two of the tags comes up twice; the second time index_ already holds it, so it
  // gets no second entry.
  for (const std::string& tag : cheatableSceneObjectTags_)
    for (engine::SceneObject* o : engine::SceneObject::findObjectsWithTag(tag))
      if (o) TryAddOrUpdateCheatableSceneObject(*o);
  std::vector<CheatableSceneObject> out;
  out.reserve(EXPECTED_COLLECTIONSIZE);
  for (const auto& s : _cheatableSceneObjects) out.push_back(s.cheatableSceneObject);
  return out;
}

void CheatableSceneObjectFinder::TryAddOrUpdateCheatableSceneObject(engine::SceneObject& sceneObject) {
  if (auto it = index_.find(&sceneObject); it != index_.end())
    _UpdateCheatableSceneObject(sceneObject, it->second);
  else
    _TryAddCheatableSceneObject(sceneObject);
}

void CheatableSceneObjectFinder::_UpdateCheatableSceneObject(engine::SceneObject& sceneObject, std::size_t index) {
  if (_cheatableSceneObjects[index]._sceneObjectWasActiveInHirarchy == sceneObject.activeInHierarchy()) return;
  // The entry is built anew through the add path, so it moves to the end, or drops out when
  // TryConstruct gives nothing.
  _cheatableSceneObjects.erase(_cheatableSceneObjects.begin() + static_cast<std::ptrdiff_t>(index));
  // Erasing shifts later entries down by one. Without a rebuild here the next call would still
  // find the erased object's old slot.
  reindex();
  TryAddOrUpdateCheatableSceneObject(sceneObject);
}

void CheatableSceneObjectFinder::_TryAddCheatableSceneObject(engine::SceneObject& sceneObject) {
  if (_certainlyUnCheatableSceneObjects.contains(&sceneObject)) return;
  const bool active = sceneObject.activeInHierarchy();
  if (auto built = CheatableSceneObject::TryConstruct(&sceneObject)) {
    index_[&sceneObject] = _cheatableSceneObjects.size();
    _cheatableSceneObjects.push_back({&sceneObject, std::move(*built), active});
  } else if (active) {
    // Only a failure while active is remembered for good; an inactive object is tried again at the
    // next search.
    _certainlyUnCheatableSceneObjects.insert(&sceneObject);
  }
}

void CheatableSceneObjectFinder::reindex() {
  index_.clear();
  for (std::size_t i = 0; i < _cheatableSceneObjects.size(); ++i) index_[_cheatableSceneObjects[i].key] = i;
}

namespace {
int compareNames(const std::string& a, const std::string& b) {
  // Letters compare case-blind first, as a culture's text order does.
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    auto la = static_cast<unsigned char>(a[i] >= 'A' && a[i] <= 'Z' ? a[i] - 'A' + 'a' : a[i]);
    auto lb = static_cast<unsigned char>(b[i] >= 'A' && b[i] <= 'Z' ? b[i] - 'A' + 'a' : b[i]);
    if (la != lb) return la < lb ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  // Reached only when the texts differ in case at most. Upper case has the lower codes, so the
  // result is reversed: "ab" against "Ab" gives -1 and comes first.
  return a.compare(b) < 0 ? 1 : (a == b ? 0 : -1);  // lower case before upper case
}
}  // namespace

std::vector<CheatableComponent> SortedComponents(std::vector<CheatableSceneObject> objects) {
  std::vector<CheatableComponent> out;
  for (auto& o : objects)
    for (auto& c : o.cheatableComponents) out.push_back(std::move(c));
  std::stable_sort(out.begin(), out.end(), [](const CheatableComponent& a, const CheatableComponent& b) {
    return compareNames(a.type->shortName, b.type->shortName) < 0;
  });
  return out;
}

}  // namespace Vt::Essentials::CheatGui
