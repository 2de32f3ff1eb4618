/*
 * Turns the bound entry's ammunition into text; a missing, unbound or null source takes the "inf"
 * path.
 */
#include "tactics/selection/level_ammunition_remaining_text.h"

#include <string>

namespace Morn::Tactics {

std::string LevelAmmunitionRemainingText::getText() {
  const LevelAmmunitionConfigEntry* entry = Source != nullptr && Source->isBound() ? Source->data() : nullptr;
  if (entry == nullptr) return "inf";
  return std::to_string(entry->ammunition());
}

}  // namespace Morn::Tactics
