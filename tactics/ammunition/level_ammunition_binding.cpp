/*
 * Looks up the ammunition entry that belongs to a survivor. awakeEx waits for the handler and the
 * character binding, getData reads the current character from that binding, and entryFor turns
 * character and handler into an entry of the handler's config.
 */
#include "tactics/ammunition/level_ammunition_binding.h"

#include <optional>

#include "tactics/ammunition/level_ammunition_config.h"
#include "tactics/ammunition/level_ammunition_handler.h"
#include "tactics/characters/character.h"

namespace Morn::Tactics {

const LevelAmmunitionConfigEntry* LevelAmmunitionBinding::entryFor(const Character* character,
                                                                   LevelAmmunitionHandler* handler) {
  std::optional<WaypointActionType> type;
  if (character == nullptr) {
    type = WaypointActionType::Move;
  } else {
    // The order of the skills decides: with Throw_Grenade before Shoot_Bow, the grenade entry is
    // returned.
    for (WaypointActionType skill : character->skills())
      if (LevelAmmunitionHandler::needsAmmunition(skill)) {
        type = skill;
        break;
      }
  }
  // type stays empty when none of the skills needs ammunition; this gives null, as does a handler
  // without a config.
  if (handler == nullptr || handler->config() == nullptr || !type) return nullptr;
  return handler->config()->find(*type);
}

engine::Routine LevelAmmunitionBinding::awakeEx() {
  co_yield WaitAll{Vt::Essentials::Binding<const LevelAmmunitionConfigEntry*>::awakeEx(),
                   getService(levelAmmunitionHandler, levelAmmunitionHandlerName, false, true, true),
                   getService(characterBinding, characterBindingName, false, true, true)};
}

const LevelAmmunitionConfigEntry* LevelAmmunitionBinding::getData() {
  const Character* character = characterBinding != nullptr ? characterBinding->data() : nullptr;
  return entryFor(character, levelAmmunitionHandler.get());
}

}  // namespace Morn::Tactics
