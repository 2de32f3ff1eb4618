/*
 * Writes and reads the start configuration as untagged values, so the two methods must keep the
 * same field order and widths.
 */
#include "entities/humanoid/humanoid_start_configuration.h"

namespace Morn::Entities::Humanoid {

using Vt::Serializer::HostSerializer;

void PhysicsEntity_Humanoid_StartConfiguration::serialize(HostSerializer& s) const {
  HostSerializer::serialize(s, _physicsSetup);
  HostSerializer::serialize(s, _topPelvisRotation);
  HostSerializer::serialize(s, _bottomPelvisRotation);
  HostSerializer::serialize(s, _velocity);
  // The facing takes one byte, which makes 4 + 4 + 4 + 8 + 1 = 21 bytes before the intent.
  HostSerializer::serialize(s, static_cast<uint8_t>(_flipped ? 1 : 0));
  HostSerializer::serialize(s, _intent);
}

void PhysicsEntity_Humanoid_StartConfiguration::deserialize(HostSerializer& s) {
  _physicsSetup = static_cast<Humanoid::PhysicsSetup>(HostSerializer::deserializeInt(s));
  _topPelvisRotation = HostSerializer::deserializeFloat(s);
  _bottomPelvisRotation = HostSerializer::deserializeFloat(s);
  _velocity = HostSerializer::deserializeVector2(s);
  _flipped = HostSerializer::deserializeByte(s) != 0;
  // Older data end before the intent.
  if (s.remaining() < 4) return;
  // Reached with at least 4 bytes left, as in a 25-byte record; after a 21-byte one the field
  // keeps its earlier value.
  _intent = static_cast<Humanoid::Intent>(HostSerializer::deserializeInt(s));
}

}  // namespace Morn::Entities::Humanoid
