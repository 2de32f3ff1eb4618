/*
 * Assembles the game's audio: a persistent root with the controller, its item table, the music
 * director and the bridge, then one sound-control object per level, then the sounds added to the
 * actor and effect templates. These parts are linked by string ids and category names, so an id
 * written here has to match an item name in the loaded table, or the controller logs a warning and
 * plays nothing. The bridge connects scripted sequences and the simulation's sequence reset to the
 * controller when it is created and disconnects them when it is destroyed.
 */
#include "audio/setup/game_audio_services.h"

#include <filesystem>

#include "audio/config/audio_item_table.h"
#include "audio/entities/humanoid_sound.h"
#include "audio/entities/impact_sound.h"
#include "audio/entities/link_creak_sound.h"
#include "audio/entities/rolling_cylinder_sound.h"
#include "audio/entities/vehicle_sound.h"
#include "audio/entities/zombie_chase_sound_player.h"
#include "audio/events/audio_event_handler.h"
#include "audio/events/binding_data_changed_sound.h"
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
#include "engine/physics2d/rigid_body_2d.h"
#include "engine/scene/template_registry.h"
#include "entities/humanoid/physics_entity_humanoid.h"
#include "entities/humanoid/setups/ragdoll.h"
#include "framework/objects/object_pool_controller.h"
#include "simulation/stepper/simulation_hooks.h"

namespace Vt::GameSDK::Audio {

using Sonbox::AudioController;

namespace {
// The categories the run pauses, resumes and stops with the simulation.
const std::vector<std::string> kSimulationCategories{"Simulation", "Humanoids", "Zombies"};
}  // namespace

void buildAudioServiceTemplate(engine::SceneObject& root) {
  // The audio object below is created in the registry's template space, as a child of the service
  // root.
  engine::SceneRecord& space = engine::Engine::instance().templates().space();
  root.addComponent<engine::audio::AudioListener>();

  // Every sound is one pooled copy of this object.
  auto& objectTemplate = engine::SceneObject::createIn(space, "AudioObject", &root.transform());
  // The controller rejects a prefab without an AudioObject and makes unpooled copies of one
  // without a PoolableObject, so both components have to be on this object.
  objectTemplate.addComponent<engine::audio::AudioSource>();
  objectTemplate.addComponent<Sonbox::AudioObject>();
  auto& pool = objectTemplate.addComponent<Essentials::PoolableObject>();
  pool.maxPoolSize = 96;
  pool.preloadCount = 16;
  pool.doNotDestroyOnLoad = true;
  // The pattern stays inactive, and a copy of it may come out inactive too: PlayAudioSubItem
  // switches such a copy on before it uses it.
  objectTemplate.setActive(false);

  const std::filesystem::path folder = std::filesystem::path(engine::Application::dataDir()) / "audio";
  ClipLibrary clips(folder);
  AudioItemTable table = loadAudioItemTable(folder / "audio_items.txt", clips);
  // Faults in the table are warnings only. The categories that were read are still installed
  // below, so one bad entry does not silence the rest of the game.
  for (const std::string& e : table.errors) engine::Log::warning("[Audio] " + e);

  auto& controller = root.addComponent<AudioController>();
  controller.AudioObjectPrefab = &objectTemplate;
  controller.EqualPowerCrossfade = true;
  // Muted music keeps playing silently, so raising its volume brings it back at once.
  controller.PlayWithZeroVolume = true;
  // This length and the ambience one below serve both the fade-in and the fade-out, unless
  // specifyCrossFadeInAndOutSeperately is set on the controller.
  controller.musicCrossFadeTime = 1.5f;
  controller.ambienceSoundCrossFadeTime = 2.0f;
  engine::audio::AudioSystem* system = engine::audio::AudioSystem::current();
  for (auto& c : table.categories) {
    // Without an audio system the categories are still added, only without a mixer group, so item
    // ids resolve in the same way.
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
    // Ownership passes to the controller and c is empty afterwards, so the group lookup above,
    // which reads the category's name, has to come first.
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
  // Starts as a copy, so both packets span levels 0 to 1000000 and differ only in their track. A
  // change to the range above reaches both.
  LevelMusicPacket simulate = build;
  simulate.audioItems = {{"LevelSimulate01", 1.0f}};
  music.buildMusicPackets = {build};
  music.simulateMusicPackets = {simulate};

  root.addComponent<AudioEventHandler_Sbx>();
  root.addComponent<GameAudioBridge>();
}

void buildLevelAudio(engine::SceneBuilder& b, engine::SceneObject& levelRoot) {
  auto& o = b.create("LevelAudio", &levelRoot.transform());
  // Only sounds that belong to these categories follow the run. Sounds of other categories play on
  // while the run is paused.
  o.addComponent<SoundPauserAndStopper>().categories = kSimulationCategories;
  o.addComponent<LinkBreakSound>();
  o.addComponent<LinkCreakSound>();
  o.addComponent<Morn::Sound::ZombieChaseSoundPlayer>();
  // Attached, so it lives and ends with the level.
  auto& ambience = o.addComponent<PlaySound>();
  ambience.audioId = "AmbienceWind";
  ambience.isParented = true;
}

namespace {

void extend(engine::TemplateRegistry& templates, const char* name, engine::TemplateRegistry::Builder extra) {
  // A refused extension costs the template its sounds but does not stop the set-up.
  if (!templates.extend(name, std::move(extra)))
    engine::Log::warning(std::string("[Audio] The template ") + name + " is unknown or built already: it stays silent");
}

// A ragdoll's bodies carry no collision sensor: relays tell the humanoid's sound they slide.
void addRagdollRelays(engine::SceneObject& root) {
  auto* ragdoll = root.getComponent<Morn::Entities::Humanoid::Ragdoll>();
  // A humanoid without a ragdoll gets no relays and keeps its other sounds. Either body may be
  // missing as well, which the loop checks one by one.
  if (!ragdoll) return;
  for (engine::RigidBody2D* body : {ragdoll->topRigidbody(), ragdoll->bottomRigidbody()})
    if (body) body->sceneObject().addComponent<BodyContactRelay>();
}

// The collision sounds of a loose object, on the object that carries its body.
void addImpacts(engine::SceneObject& bodyObject, std::vector<ThresholdAudioItem> items) {
  bodyObject.addComponent<ImpactSound>().impactAudioItems = std::move(items);
}

// Looks at direct children only and returns the first one of that name, or null. The crate and the
// barrel carry their body on such a child and get no impact sounds when it is not found.
engine::SceneObject* child(engine::SceneObject& root, const char* name) {
  for (engine::Transform* t : root.transform().children())
    if (t->sceneObject().name() == name) return &t->sceneObject();
  return nullptr;
}

}  // namespace

// Has to run before the templates are built, as the registry refuses a template that is built
// already. The builders capture nothing, so the registry can keep them and run them after this
// function has returned.
void extendTemplates(engine::TemplateRegistry& templates) {
  extend(templates, "Vehicle.prefab", [](engine::SceneObject& root) {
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
  extend(templates, "Survivor.prefab", [](engine::SceneObject& root) {
    auto& s = root.addComponent<HumanoidSound>();
    s.died = "SurvivorDied";
    s.footstep = "Footstep";
    s.sliding = "BodySliding";
    s.impactAudioItems = {{4.0f, "ImpactLight"}, {15.0f, "ImpactHeavy"}};
    addRagdollRelays(root);
  });
  // Both hostile kinds share one builder, so a change here affects them alike. Unlike the survivor
  // they have alert and attack items and a footstep interval of their own.
  for (const char* hostile : {"Zombie.prefab", "EnemyHuman.prefab"}) {
    extend(templates, hostile, [](engine::SceneObject& root) {
      auto& s = root.addComponent<HumanoidSound>();
      s.died = "ZombieDied";
      s.wasAlerted = "ZombieAlerted";
      s.attacked = "ZombieAttack";
      s.footstep = "Footstep";
      s.footstepInterval = 0.55f;
      s.sliding = "BodySliding";
      s.impactAudioItems = {{4.0f, "ImpactLight"}, {15.0f, "ImpactHeavy"}};
      addRagdollRelays(root);
    });
  }
  // Loose objects knock when they land or are hit; round ones rumble while they roll.
  extend(templates, "Crate.prefab", [](engine::SceneObject& root) {
    if (engine::SceneObject* body = child(root, "Crate")) addImpacts(*body, {{1.5f, "ImpactLight"}, {8.0f, "ImpactHeavy"}});
  });
  extend(templates, "ExplosiveBarrel.prefab", [](engine::SceneObject& root) {
    if (engine::SceneObject* body = child(root, "Barrel"))
      addImpacts(*body, {{1.5f, "ImpactMetal"}, {8.0f, "ImpactHeavy"}});
  });
  extend(templates, "Cannonball.prefab", [](engine::SceneObject& root) {
    // The cannonball and the grenade carry their body on the root, so no child is looked up here.
    addImpacts(root, {{5.0f, "ImpactMetal"}, {30.0f, "ImpactHeavy"}});
    auto& roll = root.addComponent<RollingCylinderSound>();
    roll.rollingAudioItem = "Rolling";
    roll.angularVelocityThreshold = 60.0f;
  });
  extend(templates, "Grenade.prefab", [](engine::SceneObject& root) {
    addImpacts(root, {{0.4f, "ImpactMetal"}});
    auto& roll = root.addComponent<RollingCylinderSound>();
    roll.rollingAudioItem = "Rolling";
    roll.angularVelocityThreshold = 90.0f;
  });
  extend(templates, "ExplosionFlash.prefab", [](engine::SceneObject& root) {
    auto& s = root.addComponent<PlaySound>();
    s.audioId = "Explosion";
  });
}

// Each call adds a component of its own, so one object can voice several bindings.
void addBindingSound(engine::SceneObject& o, const std::string& bindingName, const std::string& audioId) {
  auto& s = o.addComponent<BindingDataChangedSound>();
  s.sourceName = bindingName;
  s.audioId = audioId;
}

void addButtonSound(engine::SceneObject& button) { button.addComponent<SoundButton>().audioId = "ButtonClick"; }

void GameAudioBridge::onCreate() {
  InstructionMachine::GameAudio::install(this);
  // The hook captures nothing and can run without a controller: ResetAllSequences then only
  // reseeds the random numbers.
  ConsistentPhysics::SimulationHooks::resetAudioSequences = [] { AudioController::ResetAllSequences(); };
}

void GameAudioBridge::onDestroy() {
  // Clears the slot only if this bridge still holds it, so a bridge that was installed later stays
  // in place.
  if (InstructionMachine::GameAudio::current() == this) InstructionMachine::GameAudio::install(nullptr);
  ConsistentPhysics::SimulationHooks::resetAudioSequences = nullptr;
}

// Plays at the listener with full volume and drops the returned object, so a sequence can end the
// sound only by its id, through stop.
void GameAudioBridge::play(const std::string& itemId) { AudioController::Play(itemId); }
void GameAudioBridge::stop(const std::string& itemId) { AudioController::Stop(itemId); }

// Goes through the music player when there is one, so that restoreMusic can return to the regular
// music. Without a player the item simply takes the controller's music channel.
void GameAudioBridge::playCustomMusic(const std::string& itemId) {
  if (MusicPlayer* m = MusicPlayer::current())
    m->PlayCustomMusic(itemId);
  else
    AudioController::PlayMusic(itemId);
}

void GameAudioBridge::restoreMusic() {
  // Without a music player nothing is restored, so an item started through the fallback above
  // keeps playing.
  if (MusicPlayer* m = MusicPlayer::current()) m->RestoreMusic();
}

}  // namespace Vt::GameSDK::Audio
