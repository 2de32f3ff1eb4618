/*
 * Tells the engine's type registry about the sound components in one call, so that the caller
 * needs neither their headers nor their names.
 */
#include "audio/audio_types.h"

#include "audio/events/event_object_spawner_generic.h"
#include "audio/entities/humanoid_sound.h"
#include "audio/entities/impact_sound.h"
#include "audio/entities/link_creak_sound.h"
#include "audio/entities/rolling_cylinder_sound.h"
#include "audio/entities/vehicle_sound.h"
#include "audio/entities/zombie_chase_sound_player.h"
#include "audio/events/audio_event_handler.h"
#include "audio/events/binding_data_changed_sound.h"
#include "audio/music/music_player.h"
#include "audio/setup/game_audio_services.h"
#include "audio/simulation/sound_pauser_and_stopper.h"
#include "audio/sonbox/audio_controller.h"
#include "audio/sonbox/audio_object.h"
#include "audio/volumes/audio_controller_volume_updater.h"
#include "engine/core/type_registry.h"

namespace Vt::GameSDK::Audio {

// The list mixes types of this namespace with some from Sonbox and Morn::Sound. A new component
// needs both its header included above and a line here. Some entries are also looked up by type
// elsewhere: HumanoidSound, for one, searches its children for BodyContactRelay, and takes its
// contact events from there as well as from the collision sensors.
void registerAudioTypes(engine::TypeRegistry& registry) {
  registry.add<Sonbox::AudioController>();
  registry.add<EventObjectSpawner_Generic>();
  registry.add<Sonbox::AudioObject>();
  registry.add<MusicPlayer>();
  registry.add<AudioControllerVolumeUpdater>();
  registry.add<SoundPauserAndStopper>();
  registry.add<PlaySimulationSound>();
  registry.add<AudioEventHandler_Sbx>();
  registry.add<AudioEventDelegator>();
  registry.add<PlaySound>();
  registry.add<SoundButton>();
  registry.add<VehicleSound>();
  registry.add<HumanoidSound>();
  registry.add<Morn::Sound::ZombieChaseSoundPlayer>();
  registry.add<LinkBreakSound>();
  registry.add<LinkCreakSound>();
  registry.add<ImpactSound>();
  registry.add<RollingCylinderSound>();
  registry.add<BodyContactRelay>();
  registry.add<BindingDataChangedSound>();
  registry.add<GameAudioBridge>();
}

}  // namespace Vt::GameSDK::Audio
