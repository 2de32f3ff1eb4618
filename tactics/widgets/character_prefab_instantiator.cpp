/*
 * Keeps one figure of the bound character as a child of this object. Each service change with a
 * bound character destroys the current figure and instantiates the template that GetPrefab
 * chooses, and disabling destroys it too. The reference in `instance_` is what ties these steps
 * together.
 */
#include "tactics/widgets/character_prefab_instantiator.h"

#include "framework/objects/scene_object_helper.h"

namespace Morn::Tactics {

using Vt::Essentials::ActivationType;
using Vt::Essentials::SceneObjectHelper;

engine::Routine CharacterPrefabInstantiator::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(),
                   getService(characterBinding, characterBindingName, false, true, true)};
}

engine::SceneObject* CharacterPrefabInstantiator::GetPrefab() const {
  if (characterBinding == nullptr || !characterBinding->isBound()) return nullptr;
  const Character* c = characterBinding->data();
  if (c == nullptr) return nullptr;
  switch (prefabType) {
    case PrefabType::Ingame:
    case PrefabType::Sequence:
      return c->sequencePrefab();
  }
  return nullptr;
}

void CharacterPrefabInstantiator::onServiceChanged() {
  InitializationBehaviour<>::onServiceChanged();
  if (characterBinding == nullptr || !characterBinding->isBound()) return;
  // At once, so that the old figure never renders next to the new one.
  destroyInstance();
  // The old figure is already gone here, so a null character or one without a sequence prefab
  // leaves nothing shown.
  if (engine::SceneObject* prefab = GetPrefab())
    instance_ = engine::Ref<engine::SceneObject>(&SceneObjectHelper::instantiate(
        *prefab, &transform(), std::nullopt, std::nullopt, std::nullopt, {}, ActivationType::AlwaysActivate));
}

void CharacterPrefabInstantiator::onDisableEx() {
  destroyInstance();
  InitializationBehaviour<>::onDisableEx();
}

void CharacterPrefabInstantiator::destroyInstance() {
  if (instance_) SceneObjectHelper::destroyImmediate(*instance_);
  // Emptying the reference makes a second call harmless, for example a disable after a change that
  // created no figure.
  instance_ = {};
}

}  // namespace Morn::Tactics
