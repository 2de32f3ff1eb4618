/*
 * Stores one entry's amounts and announces changes. Both direct changes and deserialization go
 * through setAmmunition, so a loaded amount that differs from the current one notifies dependants
 * too.
 */
#include "tactics/ammunition/level_ammunition_config_entry.h"

#include "tactics/ammunition/level_ammunition_handler.h"

namespace Morn::Tactics {

using Vt::Serializer::HostSerializer;

void LevelAmmunitionConfigEntry::setAmmunition(int32_t value) {
  if (value == _ammunition) return;
  // Stored before the notices, so that whoever reacts reads the new amount.
  _ammunition = value;
  if (LevelAmmunitionHandler::doesSingletonInstanceExist()) LevelAmmunitionHandler::instance()->setChanged();
  setChanged();
}

void LevelAmmunitionConfigEntry::serialize(HostSerializer& s) const {
  HostSerializer::serialize(s, static_cast<int32_t>(_action));
  HostSerializer::serialize(s, InitialAmmunition);
  HostSerializer::serialize(s, _ammunition);
}

void LevelAmmunitionConfigEntry::deserialize(HostSerializer& s) {
  _action = static_cast<WaypointActionType>(HostSerializer::deserializeInt(s));
  InitialAmmunition = HostSerializer::deserializeInt(s);
  // Read last, in the order serialize wrote it; the type and starting amount are already in place
  // when the notices go out.
  setAmmunition(HostSerializer::deserializeInt(s));
}

}  // namespace Morn::Tactics
