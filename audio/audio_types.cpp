#include "audio/audio_types.h"

#include "audio/sonbox/audio_controller.h"
#include "audio/sonbox/audio_object.h"
#include "engine/core/type_registry.h"

namespace Vt::GameSDK::Audio {

void registerAudioTypes(engine::TypeRegistry& registry) {
  registry.add<Sonbox::AudioController>();
  registry.add<Sonbox::AudioObject>();
}

}  // namespace Vt::GameSDK::Audio
