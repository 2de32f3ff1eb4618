/*
 * Ties a survivor's enabled state to its entry in the character registry. onEnable resolves the
 * three parties and remembers the character, and onDisable uses that memory to undo exactly what
 * was registered.
 */
#include "tactics/characters/survivor_character.h"

#include "engine/base/log.h"
#include "entities/humanoid/physics_entity_protagonist.h"
#include "tactics/characters/all_characters_lookup.h"
#include "tactics/characters/character_registry.h"

namespace Morn::Tactics {

using Entities::Humanoid::PhysicsEntity_Protagonist;

void SurvivorCharacter::onEnable() {
  auto* survivor = getComponentInParent<PhysicsEntity_Protagonist>(true);
  const AllCharactersLookup* all =
      AllCharactersLookup::doesSingletonInstanceExist() ? AllCharactersLookup::instance() : nullptr;
  CharacterRegistry* registry = CharacterRegistry::doesSingletonInstanceExist() ? CharacterRegistry::instance() : nullptr;
  const Character* character = all != nullptr ? all->getCharacter(characterId) : nullptr;
  if (survivor == nullptr || registry == nullptr || character == nullptr) {
    // When several parties are missing only one is named: the character first, then the survivor,
    // then the registry.
    engine::Log::error("[SurvivorCharacter] '" + characterId + "' is not registered: " +
                           (character == nullptr ? "no such character" : survivor == nullptr ? "no survivor" : "no registry"),
                       this);
    return;
  }
  registry->registerCharacter(character, survivor);
  // Set only after registering, so a failed onEnable leaves it null and onDisable does nothing.
  registered_ = character;
}

void SurvivorCharacter::onDisable() {
  if (registered_ == nullptr) return;
  // The registry may already be gone when a level is torn down.
  if (CharacterRegistry::doesSingletonInstanceExist()) CharacterRegistry::instance()->unRegisterCharacter(registered_);
  registered_ = nullptr;
}

}  // namespace Morn::Tactics
