/*
 * Keeps the level's characters in a sorted list, with two lookups by id for the character and its
 * entity. Registering and unregistering must change all three together. They only mark the
 * registry as changed; onLateFrame then notifies listeners once, however many changes the frame
 * brought.
 */
#include "tactics/characters/character_registry.h"

#include <algorithm>
#include <locale>

#include "engine/base/log.h"

namespace Morn::Tactics {

namespace {
// Locale-aware order of ids, as the player's platform sorts names.
bool idLess(const Character* a, const Character* b) {
  const auto& coll = std::use_facet<std::collate<char>>(std::locale());
  const std::string& x = a->id();
  const std::string& y = b->id();
  return coll.compare(x.data(), x.data() + x.size(), y.data(), y.data() + y.size()) < 0;
}
}  // namespace

engine::Routine CharacterRegistry::awakeEx() {
  co_yield WaitAll{Vt::Essentials::SingletonInitializationBehaviour<CharacterRegistry>::awakeEx(),
                   getService(selectedCharacterBinding, selectedCharacterBindingName, false, true, false)};
}

void CharacterRegistry::registerCharacter(const Character* character, Protagonist* entity) {
  if (character == nullptr) return;
  // Registering the same character again changes nothing, so the entity given first stays.
  if (std::find(LevelCharacters.begin(), LevelCharacters.end(), character) != LevelCharacters.end()) return;
  // Both lookups are keyed by id, so a second character with the same id would overwrite the
  // first.
  if (levelCharacterLookup.count(character->id()) != 0) {
    engine::Log::error("[CharacterRegistry] A different character with the id '" + character->id() +
                       "' is already registered");
    return;
  }
  LevelCharacters.push_back(character);
  // Stable, so ids that collate as equal keep their order of registration.
  std::stable_sort(LevelCharacters.begin(), LevelCharacters.end(), idLess);
  // Each registration selects the first in sorted order: after "b" the binding holds b, and after
  // "a" it moves to a.
  if (selectedCharacterBinding != nullptr) selectedCharacterBinding->setImmediate(LevelCharacters.front());
  levelCharacterLookup[character->id()] = character;
  characterEntitiesLookup[character->id()] = entity;
  lateChanged = true;
}

void CharacterRegistry::unRegisterCharacter(const Character* character) {
  if (character == nullptr) return;
  auto it = std::find(LevelCharacters.begin(), LevelCharacters.end(), character);
  if (it == LevelCharacters.end()) return;
  LevelCharacters.erase(it);
  levelCharacterLookup.erase(character->id());
  characterEntitiesLookup.erase(character->id());
  lateChanged = true;
}

const Character* CharacterRegistry::getCharacterById(const std::string& id) const {
  auto it = levelCharacterLookup.find(id);
  return it == levelCharacterLookup.end() ? nullptr : it->second;
}

CharacterRegistry::Protagonist* CharacterRegistry::getCharacterEntityById(const std::string& id) const {
  auto it = characterEntitiesLookup.find(id);
  return it == characterEntitiesLookup.end() ? nullptr : it->second;
}

const Character* CharacterRegistry::getCharacterOfEntity(const Protagonist* entity) const {
  // A character may be registered with a null entity, which a null argument would otherwise match.
  if (entity == nullptr) return nullptr;
  for (const auto& [id, e] : characterEntitiesLookup)
    if (e == entity) return getCharacterById(id);
  return nullptr;
}

void CharacterRegistry::onLateFrame() {
  Vt::Essentials::SingletonInitializationBehaviour<CharacterRegistry>::onLateFrame();
  if (!lateChanged) return;
  // Cleared before notifying, so a registration made by a listener is announced in a later frame
  // and not lost.
  lateChanged = false;
  setChanged();
}

}  // namespace Morn::Tactics
