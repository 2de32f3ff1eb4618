// Every character of the game, authored once; story sequences and bindings find one by id.
#pragma once
#include <string>
#include <vector>

#include "framework/singletons/singleton_initialization_behaviour.h"
#include "tactics/characters/character.h"

namespace Morn::Tactics {

class AllCharactersLookup : public Vt::Essentials::SingletonInitializationBehaviour<AllCharactersLookup> {
  ENGINE_TYPE(AllCharactersLookup, "Morn.Tactics.AllCharactersLookup",
              Vt::Essentials::SingletonInitializationBehaviour<AllCharactersLookup>)

 public:
  AllCharactersLookup() = default;
  AllCharactersLookup(const AllCharactersLookup& o)
      : Vt::Essentials::SingletonInitializationBehaviour<AllCharactersLookup>(o), characters(o.characters) {}

  // The first character with exactly this id, or none.
  [[nodiscard]] const Character* getCharacter(const std::string& id) const;

  // Authored content; not changed while the game runs (registrations point into it).
  std::vector<Character> characters;
};

}  // namespace Morn::Tactics
