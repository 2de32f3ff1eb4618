/*
 * Gives the selection binding its starting value by looking up the authored default id after the
 * base binding's own start-up has finished.
 */
#include "tactics/characters/character_root_binding.h"

#include <algorithm>
#include <cctype>

#include "tactics/characters/all_characters_lookup.h"

namespace Morn::Tactics {

engine::Routine CharacterRootBinding::awakeEx() {
  co_yield WaitAll{Vt::Essentials::RootBinding<const Character*>::awakeEx()};
  // An empty id also counts as blank, since all_of is true for an empty range.
  const bool blank = std::all_of(defaultCharacterId.begin(), defaultCharacterId.end(),
                                 [](unsigned char c) { return std::isspace(c) != 0; });
  if (blank) co_return;
  const AllCharactersLookup* lookup = AllCharactersLookup::doesSingletonInstanceExist() ? AllCharactersLookup::instance() : nullptr;
  setImmediate(lookup != nullptr ? lookup->getCharacter(defaultCharacterId) : nullptr);
}

}  // namespace Morn::Tactics
