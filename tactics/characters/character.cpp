/*
 * Resolves the name key through the localizer and searches the skill list, accepting Move even
 * when that list is empty.
 */
#include "tactics/characters/character.h"

#include <algorithm>

#include "core/localisation/localizer.h"

namespace Morn::Tactics {

std::string Character::name() const { return Vt::Essentials::Localizer::text(_nameKey); }

bool Character::isSkilled(WaypointActionType type) const {
  if (type == WaypointActionType::Move) return true;
  return std::find(_skills.begin(), _skills.end(), type) != _skills.end();
}

}  // namespace Morn::Tactics
