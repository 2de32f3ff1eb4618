// Registers the audio package's and the game's sound component types.
#pragma once

namespace engine {
class TypeRegistry;
}

namespace Vt::GameSDK::Audio {

void registerAudioTypes(engine::TypeRegistry& registry);

}  // namespace Vt::GameSDK::Audio
