// Pauses, resumes and stops listed categories with the level's run: sounds freeze while the
// run is paused and end when it stops or its snapshot is restored.
#pragma once
#include <string>
#include <vector>

#include "audio/sonbox/audio_object.h"
#include "engine/async/event.h"
#include "framework/objects/poolable_reference.h"
#include "simulation/snapshots/snapshot_component.h"
#include "simulation/stepper/physics_stepper.h"

namespace Vt::GameSDK::Audio {

// Being a snapshot component lets it stop the listed sounds after a restore, when they would
// belong to a moment that has been undone.
class SoundPauserAndStopper : public Snapshots::ASnapshotComponent, public Snapshots::IComplexComponentSnapshot {
  ENGINE_TYPE(SoundPauserAndStopper, "Vt.GameSDK.Audio.SoundPauserAndStopper", Snapshots::ASnapshotComponent)

 public:
  SoundPauserAndStopper() = default;
  // Copies only the category list. The stepper and the token belong to the original's
  // subscription, and a copy makes its own once it is enabled.
  SoundPauserAndStopper(const SoundPauserAndStopper& o) : ASnapshotComponent(o), categories(o.categories) {}

  std::vector<std::string> categories;
  void StopSounds();

  // An empty callback, as sounds need no preparation before a snapshot is taken.
  Snapshots::SnapshotCallback beforeCreateSnapshot() const override { return {}; }
  Snapshots::SnapshotCallback afterRestoreSnapshot() const override;

 protected:
  void onEnable() override;
  void onDisable() override;
  void onFrame() override;

 private:
  void subscribe();
  void onSimulationStateChanged(ConsistentPhysics::PhysicsStepper::SimulationState state);
  engine::Ref<ConsistentPhysics::PhysicsStepper> stepper_;
  // Identifies the subscription held on stepper_ and is valid only together with it.
  engine::EventToken token_;
};

// Plays one audio item while its object is enabled.
class PlaySimulationSound : public engine::HostBehaviour {
  ENGINE_TYPE(PlaySimulationSound, "Vt.GameSDK.Audio.PlaySimulationSound", engine::HostBehaviour)

 public:
  // Global plays in front of the listener, ParentedToTransform makes the sound a child of this
  // object, and AtTransformPosition takes the position once.
  enum class PlayMode { Global = 0, ParentedToTransform = 1, AtTransformPosition = 2 };
  PlaySimulationSound() = default;
  // Leaves out audioObject_, so disabling a copy does not stop the original's sound.
  PlaySimulationSound(const PlaySimulationSound& o) : HostBehaviour(o), audioId(o.audioId), mode(o.mode) {}

  std::string audioId;
  PlayMode mode = PlayMode::Global;
  void Play();
  [[nodiscard]] Sonbox::AudioObject* playing() { return audioObject_.get(); }

 protected:
  void onEnable() override { Play(); }
  void onDisable() override;

 private:
  Essentials::PoolableReference<Sonbox::AudioObject> audioObject_;
};

}  // namespace Vt::GameSDK::Audio
