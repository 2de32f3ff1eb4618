// The survivors present in the loaded level: each registered character with the survivor
// entity that plays it, kept sorted by id; dependants hear of changes once at the end of the
// frame however many survivors registered in it.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "framework/bindings/root_binding.h"
#include "framework/singletons/singleton_initialization_behaviour.h"
#include "tactics/characters/character.h"

namespace Morn::Entities::Humanoid {
class PhysicsEntity_Protagonist;
}

namespace Morn::Tactics {

class CharacterRegistry : public Vt::Essentials::SingletonInitializationBehaviour<CharacterRegistry> {
  ENGINE_TYPE(CharacterRegistry, "Morn.Tactics.CharacterRegistry", Vt::Essentials::SingletonInitializationBehaviour<CharacterRegistry>)

 public:
  using Protagonist = Entities::Humanoid::PhysicsEntity_Protagonist;
  using SelectedBinding = Vt::Essentials::RootBinding<const Character*>;

  CharacterRegistry() = default;
  // A copy keeps the authored binding name; registrations are run-time state.
  CharacterRegistry(const CharacterRegistry& o)
      : Vt::Essentials::SingletonInitializationBehaviour<CharacterRegistry>(o),
        selectedCharacterBindingName(o.selectedCharacterBindingName) {}

  // Ignores none and a character already listed; a different character under a listed id is
  // refused with an error. Re-selects the first character by id.
  void registerCharacter(const Character* character, Protagonist* entity);
  // The selection is left as it is.
  void unRegisterCharacter(const Character* character);

  [[nodiscard]] const Character* getCharacterById(const std::string& id) const;
  [[nodiscard]] Protagonist* getCharacterEntityById(const std::string& id) const;
  // The character the entity plays, or none.
  [[nodiscard]] const Character* getCharacterOfEntity(const Protagonist* entity) const;
  [[nodiscard]] const std::vector<const Character*>& levelCharacters() const { return LevelCharacters; }
  [[nodiscard]] bool lateChangedPending() const { return lateChanged; }

  // Normally found by name at start-up.
  void setSelectedCharacterBinding(SelectedBinding* binding) { selectedCharacterBinding = binding; }
  [[nodiscard]] SelectedBinding* selectedBinding() const { return selectedCharacterBinding; }

  std::string selectedCharacterBindingName;

 protected:
  engine::Routine awakeEx() override;
  void onLateFrame() override;

 private:
  std::vector<const Character*> LevelCharacters;
  bool lateChanged = false;
  std::map<std::string, const Character*, std::less<>> levelCharacterLookup;
  std::map<std::string, Protagonist*, std::less<>> characterEntitiesLookup;
  SelectedBinding* selectedCharacterBinding = nullptr;
};

}  // namespace Morn::Tactics
