// Finds the cheat menu's objects: every object carrying one of the menu's tags that has
// components with listable members, each object once, in tag then engine order.
#pragma once
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/debug/cheat_menu/cheatable_members.h"

namespace Vt::Essentials::CheatGui {

class CheatableSceneObjectFinder {
 public:
  static constexpr int EXPECTED_COLLECTIONSIZE = 1000;

  explicit CheatableSceneObjectFinder(std::vector<std::string> tags);

  // Runs the tag search and returns the found objects in the order they were added.
  std::vector<CheatableSceneObject> GetCheatableSceneObjects();
  void TryAddOrUpdateCheatableSceneObject(engine::SceneObject& sceneObject);

  const std::vector<std::string>& cheatableSceneObjectTags() const { return cheatableSceneObjectTags_; }

 private:
  struct CheatableSceneObjectSnapShot {
    engine::SceneObject* key = nullptr;
    CheatableSceneObject cheatableSceneObject;
    bool _sceneObjectWasActiveInHirarchy = false;
  };

  void _UpdateCheatableSceneObject(engine::SceneObject& sceneObject, std::size_t index);
  void _TryAddCheatableSceneObject(engine::SceneObject& sceneObject);
  void reindex();

  // Insertion-ordered map: entries plus an index by object.
  std::vector<CheatableSceneObjectSnapShot> _cheatableSceneObjects;
  std::unordered_map<const engine::SceneObject*, std::size_t> index_;
  std::unordered_set<const engine::SceneObject*> _certainlyUnCheatableSceneObjects;
  std::vector<std::string> cheatableSceneObjectTags_;
};

// Flattens the objects' components and orders them stably by the type's short name.
std::vector<CheatableComponent> SortedComponents(std::vector<CheatableSceneObject> objects);

}  // namespace Vt::Essentials::CheatGui
