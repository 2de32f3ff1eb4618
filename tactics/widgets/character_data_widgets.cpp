/*
 * Turns bound level data into what widgets need: a visibility flag from an entry's starting
 * ammunition, the physics entity behind a character, and a sprite for an ammunition entry. The two
 * converters wait in awakeEx for their base binding and one service, which getData then reads; a
 * missing input or service leads to null or to a fallback.
 */
#include "tactics/widgets/character_data_widgets.h"

#include "entities/humanoid/physics_entity_protagonist.h"
#include "tactics/ammunition/level_ammunition_config.h"
#include "tactics/characters/character_registry.h"

namespace Morn::Tactics {

void CharacterHasWeaponAndAmmunitionVisibility::onServiceChanged() {
  Visibility<AmmunitionEntryBinding>::onServiceChanged();
  const LevelAmmunitionConfigEntry* entry = Source != nullptr && Source->isBound() ? Source->data() : nullptr;
  setVisible(entry != nullptr && entry->InitialAmmunition > 0);
}

engine::Routine CharacterToIPhysicsEntityBinding::awakeEx() {
  co_yield WaitAll{BindingToBinding::awakeEx(), getService(characterRegistry, {}, false, true, true)};
}

IPhysicsEntity* CharacterToIPhysicsEntityBinding::getData(const Character* const& character) {
  if (character == nullptr || !characterRegistry) return nullptr;
  return characterRegistry->getCharacterEntityById(character->id());
}

engine::Routine LevelAmmunitionToSpriteBinding::awakeEx() {
  co_yield WaitAll{BindingToBinding::awakeEx(), getService(levelAmmunitionHandler, {}, false, true, false)};
}

std::shared_ptr<engine::Sprite> LevelAmmunitionToSpriteBinding::getData(const LevelAmmunitionConfigEntry* const& entry) {
  if (entry == nullptr) return nullptr;
  // The level config wins. The widget's own icons are searched, first match first, when the
  // handler, its config or its sprite is missing.
  if (levelAmmunitionHandler && levelAmmunitionHandler->config() != nullptr)
    if (auto sprite = levelAmmunitionHandler->config()->GetSprite(entry->action())) return sprite;
  for (const Icon& icon : icons)
    if (icon.actionType == entry->action()) return icon.sprite;
  return nullptr;
}

}  // namespace Morn::Tactics
