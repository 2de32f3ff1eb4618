/*
 * Rebuilds the level items whenever services change or RecreateList is called. It clears the
 * parent, creates one item per level, hands each its level, and then moves the selection if it
 * lies outside the list.
 */
#include "levels/screens/levels_list_creator.h"

#include <algorithm>

#include "engine/scene/instantiate.h"
#include "framework/lifecycle/initializer.h"
#include "core/scene_helpers/scene_object_extensions.h"
#include "levels/widgets/level_root_binding.h"

namespace Vt::GameSDK::Levels {

engine::Routine LevelsListCreator::awakeEx() {
  return yieldAll(WaitAll{InitializationBehaviour::awakeEx(), getService(levelsManager),
                          getService(selectedLevelBinding, selectedLevelBindingName, false, true, false)});
}

void LevelsListCreator::onServiceChanged() {
  InitializationBehaviour::onServiceChanged();
  RecreateList();
}

engine::Transform& LevelsListCreator::parent() {
  return instantiationParent ? *instantiationParent : transform();
}

void LevelsListCreator::RecreateList() {
  // Removes every child of the parent, not just items created here, and does so before the manager
  // check, so a missing manager leaves an empty list.
  Essentials::ExtensionMethods::destroyChildrenImmediate(parent());
  created_ = 0;
  if (!levelsManager) return;
  // Without a selected episode there is nothing to list.
  const std::vector<Level*> levels = levelsManager->getLevelsOfSelectedPackage();
  Level* selected = selectedLevelBinding ? selectedLevelBinding->data() : nullptr;
  // With levels 4 to 6 listed, a selected 5 is kept, while a selected 2 is replaced by 6.
  const bool reselect = selected == nullptr || std::find(levels.begin(), levels.end(), selected) == levels.end();
  {
    // Held to the end of the block, covering item creation, level assignment and reselection.
    auto unlock = Essentials::Initializer::lock();
    for (Level* level : levels) {
      // Without a prefab no items appear, but the selection is still corrected below.
      if (!prefab) break;
      engine::SceneObject& item = engine::instantiate(*prefab, engine::InstantiateOptions{.parent = &parent()});
      item.setName("Level" + std::to_string(level->levelNumber()));
      item.setActive(true);
      if (auto* b = item.getComponentInChildren<LevelRootBinding>(true)) b->setImmediate(level);
      ++created_;
    }
    // Every level is open, so the episode's last level is the one offered.
    if (reselect && !levels.empty() && selectedLevelBinding) selectedLevelBinding->setImmediate(levels.back());
  }
}

}  // namespace Vt::GameSDK::Levels
