/*
 * Builds one entry per level character from a prefab and links the entries' buttons for
 * navigation. A service change leads to Recreate, which acts only when the number of characters
 * differs from the number of entries built. UpdateNavigation runs after each rebuild and whenever
 * the pointer type changes while this object is subscribed, working on the buttons gathered by the
 * last rebuild.
 */
#include "tactics/widgets/character_selection_list_creator.h"

#include "core/scene_helpers/scene_object_extensions.h"
#include "engine/scene/instantiate.h"
#include "engine/ui/canvas.h"
#include "framework/lifecycle/initializer.h"
#include "input/pointer/pointer_type_manager.h"
#include "tactics/characters/character_registry.h"
#include "tactics/characters/character_root_binding.h"

namespace Morn::Tactics {

using Vt::GameSDK::PlayerInput::PointerType;
using Vt::GameSDK::PlayerInput::PointerTypeManager;

engine::Routine CharacterSelectionListCreator::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(characterRegistry, {}, false, true, true)};
}

// Recreate destroys the children of this transform, so nothing else should be kept below it.
engine::Transform& CharacterSelectionListCreator::InstantiationParent() {
  return _instantiationParent ? *_instantiationParent : transform();
}

void CharacterSelectionListCreator::onEnableEx() {
  InitializationBehaviour<>::onEnableEx();
  if (PointerTypeManager::doesSingletonInstanceExist()) {
    PointerTypeManager* m = PointerTypeManager::instance();
    m->OnInputTypeChanged.add(this, &CharacterSelectionListCreator::UpdateNavigation);
    // Remembered because the manager may not exist at enable time; onDisableEx then has nothing to
    // remove.
    subscribed_ = true;
  }
}

void CharacterSelectionListCreator::onDisableEx() {
  // The manager may already be gone while the scene unloads.
  if (subscribed_ && PointerTypeManager::doesSingletonInstanceExist())
    PointerTypeManager::instance()->OnInputTypeChanged.remove(this, &CharacterSelectionListCreator::UpdateNavigation);
  subscribed_ = false;
  InitializationBehaviour<>::onDisableEx();
}

void CharacterSelectionListCreator::onServiceChanged() {
  InitializationBehaviour<>::onServiceChanged();
  Recreate();
}

void CharacterSelectionListCreator::Recreate() {
  if (!characterRegistry) return;
  const auto& characters = characterRegistry->levelCharacters();
  if (InstanceCount == static_cast<int>(characters.size())) return;

  Vt::Essentials::ExtensionMethods::destroyChildrenImmediate(InstantiationParent());
  // The canvases list the old graphics until their next layout: a pointer query in this
  // frame must not reach them.
  engine::ui::Canvas::forceUpdateCanvases();
  InstanceCount = 0;
  buttonInstances.clear();
  {
    // Every entry starts once the whole list exists.
    auto unlock = Vt::Essentials::Initializer::lock();
    for (const Character* character : characters) {
      // Without a prefab the count stays 0, so a later service change tries again as long as there
      // are characters.
      if (!prefab) break;
      engine::SceneObject& item =
          engine::instantiate(*prefab, engine::InstantiateOptions{.parent = &InstantiationParent()});
      item.setActive(true);
      // The character is set while the lock is still held, so the entry has its datum before it
      // starts.
      if (auto* b = item.getComponent<Vt::Essentials::RootBinding<const Character*>>()) b->setImmediate(character);
      // An entry without a button still counts in `InstanceCount` but takes no part in navigation,
      // so the two sizes can differ.
      if (auto* button = item.getComponentInChildren<engine::ui::Button>(true)) buttonInstances.emplace_back(button);
      ++InstanceCount;
    }
    UpdateNavigation();
  }
  setChanged();
}

void CharacterSelectionListCreator::UpdateNavigation() {
  const std::size_t n = buttonInstances.size();
  if (n == 0) return;
  // A controller gets the column mode without explicit links; other pointer types get the ring
  // built below.
  if (PointerTypeManager::LastPointerType() == PointerType::CONTROLLER) {
    for (auto& b : buttonInstances)
      if (b) b->navigation = engine::ui::Navigation{engine::ui::NavigationMode::ColumnOnly, {}, {}, {}, {}};
    return;
  }
  for (std::size_t j = 0; j < n; ++j) {
    engine::ui::Selectable* button = buttonInstances[j].get();
    // The links wrap round. With three buttons, j = 0 has up = (0 + 3 - 1) % 3 = 2 and down = 1,
    // while j = 2 has down = 0. Adding n first keeps the unsigned index from going below zero.
    const auto& up = buttonInstances[(j + n - 1) % n];
    const auto& down = buttonInstances[(j + 1) % n];
    // A list of one keeps its navigation.
    if (down.get() == button) break;
    if (button == nullptr) continue;
    button->navigation = engine::ui::Navigation{engine::ui::NavigationMode::Links, up, down, {}, {}};
  }
}

}  // namespace Morn::Tactics
