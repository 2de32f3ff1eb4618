// Sounds of the simulated actors: a vehicle's engine loop (pitch and volume follow its speed)
// with its start, wheel, body and finish sounds (the horn when it drives into a finish area),
// and the bridge's break sound for every link that gives way.
#pragma once
#include <string>
#include <vector>

#include "audio/entities/impact_sound.h"
#include "audio/sonbox/audio_object.h"
#include "engine/async/event.h"
#include "engine/base/math/vec2.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"
#include "framework/objects/poolable_reference.h"
#include "simulation/stepper/physics_stepper.h"

namespace engine {
class Collider2D;
}
namespace Morn::Entities::Vehicle {
class Vehicle;
class VehicleDamageZone;
class AxleDamageZone;
}

namespace Vt::GameSDK::Audio {

// Settings are public and copied; all else is run state, built up by onCreate and onEnable and
// released by onDisable.
class VehicleSound : public engine::HostBehaviour {
  ENGINE_TYPE(VehicleSound, "Vt.GameSDK.Audio.VehicleSound", engine::HostBehaviour)

 public:
  VehicleSound() = default;
  // References, tokens and playing sounds are left out on purpose: a copy finds its own vehicle in
  // onCreate and makes its own subscriptions, so it cannot stop or unsubscribe what belongs to the
  // source.
  VehicleSound(const VehicleSound& o)
      : HostBehaviour(o),
        runningSoundMaxPitch(o.runningSoundMaxPitch),
        runningSoundMinPitch(o.runningSoundMinPitch),
        runningSoundMaxVolume(o.runningSoundMaxVolume),
        runningSoundMinVolume(o.runningSoundMinVolume),
        axleCollisionImpulseThreshold(o.axleCollisionImpulseThreshold),
        startAudioItem(o.startAudioItem),
        runningAudioItem(o.runningAudioItem),
        wheelImpactAudioItem(o.wheelImpactAudioItem),
        reachedFinishAudioItem(o.reachedFinishAudioItem),
        impactSounds(o.impactSounds),
        humanoidImpactSounds(o.humanoidImpactSounds) {}

  // Reached at a speed of 60 and held above it; the minimum applies at standstill, with a linear
  // blend between.
  float runningSoundMaxPitch = 2.2f;
  float runningSoundMinPitch = 1.0f;
  // Factors on maxEngineVolume_, not absolute volumes.
  float runningSoundMaxVolume = 1.0f;
  float runningSoundMinVolume = 0.5f;
  // Compared with >=, so at 0 even a touch with no impulse sounds.
  float axleCollisionImpulseThreshold = 0.0f;
  std::string startAudioItem, runningAudioItem, wheelImpactAudioItem, reachedFinishAudioItem;
  // Both need ascending thresholds, since the last entry reached is chosen. The second list serves
  // colliders on the zombie, protagonist and enemy layers.
  std::vector<ThresholdAudioItem> impactSounds, humanoidImpactSounds;

  void PlayReachedFinishSound();
  void StopSound();
  // Null before a run has started the loop and after StopSound.
  [[nodiscard]] Sonbox::AudioObject* runningSound() { return running_.get(); }
  [[nodiscard]] float maxEngineVolume() const { return maxEngineVolume_; }

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  // The run's stepper may come up after the vehicle.
  void onFrame() override {
    if (!stepper_) subscribeStepper();
  }

 private:
  void subscribeStepper();
  void OnSimulationStateChanged(ConsistentPhysics::PhysicsStepper::SimulationState state);
  void OnVehicleUpdate();
  void OnAxleCollided(float impulse, engine::Vec2 position);
  void OnBodyCollided(float impulse, engine::Vec2 position, engine::Collider2D* collider);

  engine::Ref<Morn::Entities::Vehicle::Vehicle> vehicle_;
  engine::Ref<Morn::Entities::Vehicle::VehicleDamageZone> damageZone_;
  std::vector<engine::Ref<Morn::Entities::Vehicle::AxleDamageZone>> axleZones_;
  Essentials::PoolableReference<Sonbox::AudioObject> starting_, running_;
  // Taken from the engine loop right after it starts, before any scaling by speed.
  float maxEngineVolume_ = 1.0f;
  // Frame of the last pitch and volume update; -1 until there is one.
  std::int64_t lastFrame_ = -1;
  int zombieLayer_ = -1, protagonistLayer_ = -1, enemyLayer_ = -1;
  // The event is a member of the vehicle and is not owned here: check vehicle_ before using the
  // pointer.
  struct Token {
    engine::Event<>* event;
    engine::EventToken token;
  };
  std::vector<Token> tokens_;
  std::vector<std::pair<engine::Ref<Morn::Entities::Vehicle::AxleDamageZone>, engine::EventToken>> axleTokens_;
  engine::EventToken bodyToken_;
  engine::EventToken finishToken_;
  // Also serves as the subscribed flag: while it is null, onFrame keeps trying.
  engine::Ref<ConsistentPhysics::PhysicsStepper> stepper_;
  engine::EventToken stepperToken_;
};

// Plays the break sound at every link of the bridge that gives way.
class LinkBreakSound : public engine::HostBehaviour {
  ENGINE_TYPE(LinkBreakSound, "Vt.GameSDK.Audio.LinkBreakSound", engine::HostBehaviour)

 public:
  LinkBreakSound() = default;
  // The token is not copied; the copy subscribes for itself when enabled.
  LinkBreakSound(const LinkBreakSound& o) : HostBehaviour(o), audioId(o.audioId) {}
  std::string audioId = "LinkBreak";

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  // Valid from onEnable to onDisable. The event outlives this component, so a handler left in it
  // would run on a destroyed object.
  engine::EventToken token_;
};

}  // namespace Vt::GameSDK::Audio
