/*
 * Applies the ammunition rules to the entries of the current config. Both queries look at the same
 * entry but at different amounts, and perform lowers only the current one.
 */
#include "tactics/ammunition/level_ammunition_handler.h"

#include <algorithm>

#include "tactics/ammunition/level_ammunition_config.h"

namespace Morn::Tactics {

bool LevelAmmunitionHandler::needsAmmunition(WaypointActionType type) {
  return std::find(AmmunitionRequiredWaypointActions.begin(), AmmunitionRequiredWaypointActions.end(), type) !=
         AmmunitionRequiredWaypointActions.end();
}

bool LevelAmmunitionHandler::canPerform(WaypointActionType type) const {
  if (!config_ || !needsAmmunition(type)) return true;
  const auto* entry = config_->find(type);
  // A type that needs ammunition but has no entry counts as having none.
  return entry != nullptr && entry->ammunition() > 0;
}

bool LevelAmmunitionHandler::ammunitionInLevel(WaypointActionType type) const {
  if (!config_ || !needsAmmunition(type)) return true;
  const auto* entry = config_->find(type);
  // Spending leaves this amount alone: after 2 of 2 units are used, the type is still offered
  // although canPerform returns false.
  return entry != nullptr && entry->InitialAmmunition > 0;
}

void LevelAmmunitionHandler::perform(WaypointActionType type) {
  if (!config_ || !needsAmmunition(type)) return;
  auto* entry = config_->find(type);
  if (entry == nullptr) return;
  entry->setAmmunition(entry->ammunition() - 1);
  setChanged();
}

void LevelAmmunitionHandler::setAmmunitionConfig(LevelAmmunitionConfig* config) {
  // Passing null removes the limits, since the queries then return true for every type.
  config_ = config;
  setChanged();
}

}  // namespace Morn::Tactics
