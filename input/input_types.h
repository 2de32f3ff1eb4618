// Registers the player-input component types with the engine.
#pragma once

namespace engine {
class TypeRegistry;
}

namespace Vt::GameSDK::PlayerInput {

void registerInputTypes(engine::TypeRegistry& registry);

}  // namespace Vt::GameSDK::PlayerInput
