/*
 * Turns a humanoid state into readable text, and into two untagged integers and back, so reading
 * must follow the writing order.
 */
#include "entities/humanoid/humanoid_state.h"

namespace Morn::Entities::Humanoid {

std::string HumanoidState::toString() const {
  return engine::enumName(intent_) + " [" + engine::enumName(physicsSetup_) + "]";
}

void HumanoidState::serialize(Vt::Serializer::HostSerializer& s) const {
  Vt::Serializer::HostSerializer::serialize(s, intent_);
  Vt::Serializer::HostSerializer::serialize(s, physicsSetup_);
}

void HumanoidState::deserialize(Vt::Serializer::HostSerializer& s) {
  // The saved numbers are the enum values themselves, so renumbering Intent or PhysicsSetup
  // changes what existing data mean.
  intent_ = static_cast<Humanoid::Intent>(Vt::Serializer::HostSerializer::deserializeInt(s));
  physicsSetup_ = static_cast<Humanoid::PhysicsSetup>(Vt::Serializer::HostSerializer::deserializeInt(s));
}

}  // namespace Morn::Entities::Humanoid
