/*
 * Ties sounds to the physics run and to the life of their object. One component turns the
 * stepper's state changes into category calls on the audio controller; the other remembers the
 * audio object it started, so that disabling can stop it.
 */
#include "audio/simulation/sound_pauser_and_stopper.h"

#include "audio/sonbox/audio_controller.h"

namespace Vt::GameSDK::Audio {

using ConsistentPhysics::PhysicsStepper;
using Sonbox::AudioController;

void SoundPauserAndStopper::StopSounds() {
  for (const std::string& c : categories) AudioController::StopCategory(c, 0.0f);
}

Snapshots::SnapshotCallback SoundPauserAndStopper::afterRestoreSnapshot() const {
  // The callback comes from a const method but has to stop sounds, hence the cast. It holds a bare
  // pointer, so it must not run once this component is gone.
  auto* self = const_cast<SoundPauserAndStopper*>(this);
  return [self](int32_t) { self->StopSounds(); };
}

void SoundPauserAndStopper::subscribe() {
  // A set stepper_ marks an existing subscription, so onEnable and onFrame can both call this
  // without subscribing twice.
  if (stepper_) return;
  if (!PhysicsStepper::doesSingletonInstanceExist(true)) return;
  PhysicsStepper* s = PhysicsStepper::instance();
  if (!s) return;
  stepper_ = s;
  token_ = s->SimulationStateChanged.add([this](PhysicsStepper::SimulationState st) { onSimulationStateChanged(st); });
}

void SoundPauserAndStopper::onEnable() { subscribe(); }

// The stepper may come up after this component: subscribe once it is there.
void SoundPauserAndStopper::onFrame() {
  if (!stepper_) subscribe();
}

void SoundPauserAndStopper::onDisable() {
  StopSounds();
  if (PhysicsStepper* s = stepper_.get()) s->SimulationStateChanged.remove(token_);
  // An empty stepper_ lets the next onEnable subscribe again.
  stepper_ = nullptr;
  token_ = {};
}

void SoundPauserAndStopper::onSimulationStateChanged(PhysicsStepper::SimulationState state) {
  switch (state) {
    case PhysicsStepper::SimulationState::Stopped: StopSounds(); break;
    case PhysicsStepper::SimulationState::Paused:
      for (const std::string& c : categories) AudioController::PauseCategory(c, 0.0f);
      break;
    case PhysicsStepper::SimulationState::Resumed:
      for (const std::string& c : categories) AudioController::UnpauseCategory(c, 0.0f);
      break;
    default: break;
  }
}

void PlaySimulationSound::Play() {
  Sonbox::AudioObject* o = nullptr;
  switch (mode) {
    case PlayMode::Global: o = AudioController::Play(audioId); break;
    case PlayMode::ParentedToTransform: o = AudioController::Play(audioId, &transform()); break;
    case PlayMode::AtTransformPosition:
      // Without a parent the sound stays where it was started.
      o = AudioController::Play(audioId, transform().position(), nullptr);
      break;
  }
  audioObject_.set(o, true);
}

void PlaySimulationSound::onDisable() {
  if (Sonbox::AudioObject* o = audioObject_.get()) o->Stop();
  audioObject_.reset();
}

}  // namespace Vt::GameSDK::Audio
