/*
 * Scans the authored characters for an exact id; the returned pointer is good only while that
 * vector is unchanged.
 */
#include "tactics/characters/all_characters_lookup.h"

namespace Morn::Tactics {

const Character* AllCharactersLookup::getCharacter(const std::string& id) const {
  for (const Character& c : characters)
    if (c.id() == id) return &c;
  return nullptr;
}

}  // namespace Morn::Tactics
