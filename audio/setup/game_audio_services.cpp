#include "audio/setup/game_audio_services.h"

#include <filesystem>

#include "audio/config/audio_item_table.h"
#include "audio/entities/humanoid_sound.h"
#include "audio/entities/vehicle_sound.h"
#include "audio/entities/zombie_chase_sound_player.h"
#include "audio/events/audio_event_handler.h"
#include "audio/music/music_player.h"
#include "audio/simulation/sound_pauser_and_stopper.h"
#include "audio/sonbox/audio_controller.h"
#include "audio/volumes/audio_controller_volume_updater.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/loop/application.h"
#include "engine/loop/engine.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/template_registry.h"
#include "framework/objects/object_pool_controller.h"
#include "simulation/stepper/simulation_hooks.h"

namespace Vt::GameSDK::Audio {

using Sonbox::AudioController;

namespace {
// The categories the run pauses, resumes and stops with the simulation.
const std::vector<std::string> kSimulationCategories{"Simulation", "Humanoids", "Zombies"};
}  // namespace

void buildAudioServiceTemplate(engine::SceneObject& root) {
  engine::SceneRecord& space = engine::Engine::instance().templates().space();
  root.addComponent<engine::audio::AudioListener>();

  // Every sound is one pooled copy of this object.
  auto& objectTemplate = engine::SceneObject::createIn(space, "AudioObject", &root.transform());
  objectTemplate.addComponent<engine::audio::AudioSource>();
  objectTemplate.addComponent<Sonbox::AudioObject>();
  auto& pool = objectTemplate.addComponent<Essentials::PoolableObject>();
  pool.maxPoolSize = 96;
  pool.preloadCount = 16;
  pool.doNotDestroyOnLoad = true;
  objectTemplate.setActive(false);

  const std::filesystem::path folder = std::filesystem::path(engine::Application::dataDir()) / "audio";
  ClipLibrary clips(folder);
  AudioItemTable table = loadAudioItemTable(folder / "audio_items.txt", clips);
  for (const std::string& e : table.errors) engine::Log::warning("[Audio] " + e);

  auto& controller = root.addComponent<AudioController>();
  controller.AudioObjectPrefab = &objectTemplate;
  controller.EqualPowerCrossfade = true;
  // Muted music keeps playing silently, so raising its volume brings it back at once.
  controller.PlayWithZeroVolume = true;
  controller.musicCrossFadeTime = 1.5f;
  controller.ambienceSoundCrossFadeTime = 2.0f;
  engine::audio::AudioSystem* system = engine::audio::AudioSystem::current();
  for (auto& c : table.categories) {
    if (system)
      if (auto it = table.groups.find(c->Name); it != table.groups.end()) {
        engine::audio::AudioMixerGroup* parent = nullptr;
        for (auto* p = c.get(); p && !p->_parentCategoryName.empty();) {
          auto pit = table.groups.find(p->_parentCategoryName);
          if (pit != table.groups.end()) {
            parent = &system->group(pit->second);
            break;
          }
          p = nullptr;
        }
        c->audioMixerGroup = &system->group(it->second, parent);
      }
    controller.AudioCategories.push_back(std::move(c));
  }

  auto& volumes = root.addComponent<AudioControllerVolumeUpdater>();
  volumes.musicCategories = {"Music", "Ambience"};
  volumes.effectCategories = {"Effects", "Jingles"};
  volumes.voiceCategories = {"Voices"};

  auto& music = root.addComponent<MusicPlayer>();
  LevelMusicPacket build;
  build.startLevel = 0;
  build.endLevel = 1000000;
  build.audioItems = {{"LevelBuild01", 1.0f}};
  LevelMusicPacket simulate = build;
  simulate.audioItems = {{"LevelSimulate01", 1.0f}};
  music.buildMusicPackets = {build};
  music.simulateMusicPackets = {simulate};

  root.addComponent<AudioEventHandler_Sbx>();
  root.addComponent<GameAudioBridge>();
}

void buildLevelAudio(engine::SceneBuilder& b, engine::SceneObject& levelRoot) {
  auto& o = b.create("LevelAudio", &levelRoot.transform());
  o.addComponent<SoundPauserAndStopper>().categories = kSimulationCategories;
  o.addComponent<LinkBreakSound>();
  o.addComponent<Morn::Sound::ZombieChaseSoundPlayer>();
  // Attached, so it lives and ends with the level.
  auto& ambience = o.addComponent<PlaySound>();
  ambience.audioId = "AmbienceWind";
  ambience.isParented = true;
}

void extendTemplates(engine::TemplateRegistry& templates) {
  templates.extend("Vehicle.prefab", [](engine::SceneObject& root) {
    auto& s = root.addComponent<VehicleSound>();
    s.startAudioItem = "VehicleStart";
    s.runningAudioItem = "VehicleEngine";
    s.wheelImpactAudioItem = "VehicleWheelImpact";
    s.reachedFinishAudioItem = "VehicleReachedFinish";
    s.runningSoundMaxPitch = 1.8f;
    s.axleCollisionImpulseThreshold = 4.0f;
    s.impactSounds = {{3.0f, "ImpactLight"}, {12.0f, "ImpactHeavy"}};
    s.humanoidImpactSounds = {{2.0f, "ImpactLight"}};
  });
  templates.extend("Survivor.prefab", [](engine::SceneObject& root) {
    auto& s = root.addComponent<HumanoidSound>();
    s.died = "SurvivorDied";
    s.footstep = "Footstep";
    s.impactAudioItems = {{4.0f, "ImpactLight"}, {15.0f, "ImpactHeavy"}};
  });
  for (const char* hostile : {"Zombie.prefab", "EnemyHuman.prefab"}) {
    templates.extend(hostile, [](engine::SceneObject& root) {
      auto& s = root.addComponent<HumanoidSound>();
      s.died = "ZombieDied";
      s.wasAlerted = "ZombieAlerted";
      s.attacked = "ZombieAttack";
      s.footstep = "Footstep";
      s.footstepInterval = 0.55f;
      s.impactAudioItems = {{4.0f, "ImpactLight"}, {15.0f, "ImpactHeavy"}};
    });
  }
  templates.extend("ExplosionFlash.prefab", [](engine::SceneObject& root) {
    auto& s = root.addComponent<PlaySound>();
    s.audioId = "Explosion";
  });
}

void addButtonSound(engine::SceneObject& button) { button.addComponent<SoundButton>().audioId = "ButtonClick"; }

void GameAudioBridge::onCreate() {
  InstructionMachine::GameAudio::install(this);
  ConsistentPhysics::SimulationHooks::resetAudioSequences = [] { AudioController::ResetAllSequences(); };
}

void GameAudioBridge::onDestroy() {
  if (InstructionMachine::GameAudio::current() == this) InstructionMachine::GameAudio::install(nullptr);
  ConsistentPhysics::SimulationHooks::resetAudioSequences = nullptr;
}

void GameAudioBridge::play(const std::string& itemId) { AudioController::Play(itemId); }
void GameAudioBridge::stop(const std::string& itemId) { AudioController::Stop(itemId); }

void GameAudioBridge::playCustomMusic(const std::string& itemId) {
  if (MusicPlayer* m = MusicPlayer::current())
    m->PlayCustomMusic(itemId);
  else
    AudioController::PlayMusic(itemId);
}

void GameAudioBridge::restoreMusic() {
  if (MusicPlayer* m = MusicPlayer::current()) m->RestoreMusic();
}

}  // namespace Vt::GameSDK::Audio
