/*
 * Turns events of the vehicle, its damage zones, the finish and the stepper into sounds.
 * VehicleSound finds its sources once in onCreate, subscribes in onEnable and takes every
 * subscription back in onDisable. A start or restart of the simulation begins the engine loop, the
 * vehicle's updates then bend its pitch and volume, and a destroyed engine or a disable stops it.
 * LinkBreakSound is independent of this and listens to one event for all links.
 */
#include "audio/entities/vehicle_sound.h"

#include <algorithm>
#include <cmath>

#include "audio/sonbox/audio_controller.h"
#include "engine/core/scene_object.h"
#include "engine/core/tags_layers.h"
#include "engine/loop/time.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "entities/vehicles/axle_damage_zone.h"
#include "entities/vehicles/vehicle.h"
#include "entities/vehicles/vehicle_damage_zone.h"
#include "levels/finish/finish_events.h"
#include "vidade/elements/vidade_link_component.h"

namespace Vt::GameSDK::Audio {

using ConsistentPhysics::PhysicsStepper;
using Sonbox::AudioController;
namespace V = Morn::Entities::Vehicle;

// The axle list is filled only here, so a zone added later is not heard.
void VehicleSound::onCreate() {
  zombieLayer_ = engine::Layers::nameToLayer("Zombie");
  protagonistLayer_ = engine::Layers::nameToLayer("Protagonist");
  enemyLayer_ = engine::Layers::nameToLayer("Enemy");
  vehicle_ = getComponent<V::Vehicle>();
  damageZone_ = getComponentInChildren<V::VehicleDamageZone>(true);
  axleZones_.clear();
  for (auto* a : getComponentsInChildren<V::AxleDamageZone>(true)) axleZones_.emplace_back(a);
}

void VehicleSound::onEnable() {
  // Each token is stored with its zone, so that onDisable can skip zones that are gone by then.
  for (auto& a : axleZones_)
    if (V::AxleDamageZone* z = a.get())
      axleTokens_.push_back({a, z->ImpulseApplied.add([this](float i, engine::Vec2 p) { OnAxleCollided(i, p); })});
  if (V::VehicleDamageZone* z = damageZone_.get())
    bodyToken_ = z->ImpulseApplied.add(
        [this](float i, engine::Vec2 p, engine::Collider2D* c) { OnBodyCollided(i, p, c); });
  if (V::Vehicle* v = vehicle_.get()) {
    tokens_.push_back({&v->Updated, v->Updated.add([this] { OnVehicleUpdate(); })});
    tokens_.push_back({&v->EngineDestroyed, v->EngineDestroyed.add([this] { StopSound(); })});
  }
  // The event reports any vehicle's arrival; the address comparison keeps this one from sounding
  // for another.
  finishToken_ = Levels::FinishEvents::VehicleReachedFinish.add([this](V::Vehicle& v) {
    if (&v == vehicle_.get()) PlayReachedFinishSound();
  });
  subscribeStepper();
}

void VehicleSound::subscribeStepper() {
  // Does nothing once subscribed, so onEnable and onFrame may both call it without adding a second
  // handler.
  if (stepper_ || !PhysicsStepper::doesSingletonInstanceExist(true)) return;
  stepper_ = PhysicsStepper::instance();
  if (PhysicsStepper* s = stepper_.get())
    stepperToken_ =
        s->SimulationStateChanged.add([this](PhysicsStepper::SimulationState st) { OnSimulationStateChanged(st); });
}

void VehicleSound::onDisable() {
  StopSound();
  Levels::FinishEvents::VehicleReachedFinish.remove(finishToken_);
  finishToken_ = {};
  for (auto& [ref, token] : axleTokens_)
    if (V::AxleDamageZone* z = ref.get()) z->ImpulseApplied.remove(token);
  axleTokens_.clear();
  if (V::VehicleDamageZone* z = damageZone_.get()) z->ImpulseApplied.remove(bodyToken_);
  // The tokens hold plain pointers to events inside the vehicle, so they may be followed only
  // while the vehicle still exists.
  if (vehicle_)
    for (Token& t : tokens_) t.event->remove(t.token);
  tokens_.clear();
  if (PhysicsStepper* s = stepper_.get()) s->SimulationStateChanged.remove(stepperToken_);
  // Must be cleared, or subscribeStepper would return at once after the next enable and no run
  // would start the engine sound.
  stepper_ = nullptr;
}

void VehicleSound::OnSimulationStateChanged(PhysicsStepper::SimulationState state) {
  if (state != PhysicsStepper::SimulationState::Started && state != PhysicsStepper::SimulationState::Restarted) return;
  V::Vehicle* v = vehicle_.get();
  if (!v || !v->sceneObject().activeInHierarchy()) return;
  // A vehicle without drive force or speed gets neither start sound nor engine loop.
  if (v->force() > 0.0f && v->speed() > 0.0f) {
    engine::Transform* at = v->mainBody() ? &v->mainBody()->transform() : &transform();
    // The start sound is for a vehicle that begins at rest; one with an initial speed gets only
    // the loop.
    if (v->initialSpeed() == 0.0f) starting_.set(AudioController::Play(startAudioItem, at), true);
    running_.set(AudioController::Play(runningAudioItem, at), true);
    // The volume as Play left it is the base that OnVehicleUpdate scales. Scaling the current
    // volume instead would compound from frame to frame.
    if (Sonbox::AudioObject* r = running_.get()) maxEngineVolume_ = r->volume();
  }
}

void VehicleSound::OnVehicleUpdate() {
  const std::int64_t frame = engine::Time::frameCount();
  // However often Updated fires within a frame, pitch and volume are set once.
  if (frame == lastFrame_) return;
  lastFrame_ = frame;
  Sonbox::AudioObject* r = running_.get();
  V::Vehicle* v = vehicle_.get();
  if (!r || !v) return;
  const engine::Vec2 vel = v->mainBody() ? v->mainBody()->velocity() : engine::Vec2{};
  // Speed as a share of 60, capped at 1. A speed of 30 gives 0.5, so with the default ranges the
  // pitch is 1.0 + 1.2 * 0.5 = 1.6 before the waver, and the volume is 0.75 of the base.
  const float s = std::clamp(std::sqrt(vel.x * vel.x + vel.y * vel.y) / 60.0f, 0.0f, 1.0f);
  const float t = engine::Time::time();
  // The product of the two waves stays within -1 and 1, so the pitch wavers by at most 5 percent
  // either way.
  const float pitch = (runningSoundMinPitch + (runningSoundMaxPitch - runningSoundMinPitch) * s) *
                      (1.0f + std::sin(t) * std::cos(0.3f * t) * 0.05f);
  r->setPitch(pitch);
  r->setVolume(maxEngineVolume_ * (runningSoundMinVolume + (runningSoundMaxVolume - runningSoundMinVolume) * s));
}

void VehicleSound::OnAxleCollided(float impulse, engine::Vec2 position) {
  if (impulse >= axleCollisionImpulseThreshold)
    AudioController::Play(wheelImpactAudioItem, engine::Vec3{position.x, position.y, 0.0f}, nullptr);
}

void VehicleSound::OnBodyCollided(float impulse, engine::Vec2 position, engine::Collider2D* collider) {
  // Without a collider the hit counts as not humanoid and uses impactSounds.
  const int layer = collider ? collider->sceneObject().layer() : -2;
  const bool humanoid = collider && (layer == zombieLayer_ || layer == protagonistLayer_ || layer == enemyLayer_);
  ImpactSound::TryPlayItem(humanoid ? humanoidImpactSounds : impactSounds, impulse, position);
}

void VehicleSound::PlayReachedFinishSound() { AudioController::Play(reachedFinishAudioItem, &transform()); }

// May be called with nothing playing, and twice in a row, as when the engine is destroyed before
// the disable.
void VehicleSound::StopSound() {
  if (Sonbox::AudioObject* o = starting_.get()) o->Stop();
  starting_.reset();
  if (Sonbox::AudioObject* o = running_.get()) o->Stop();
  running_.reset();
}

// The event belongs to the link class, not to one link, so a single component covers every link,
// including those made after it was enabled.
void LinkBreakSound::onEnable() {
  token_ = VavaveReriRIZ::VidadeLinkComponent::AnyLinkBroke.add([this](VavaveReriRIZ::VidadeLinkComponent& link) {
    const engine::Vec3 p = link.transform().position();
    AudioController::Play(audioId, engine::Vec3{p.x, p.y, 0.0f}, nullptr);
  });
}

void LinkBreakSound::onDisable() {
  VavaveReriRIZ::VidadeLinkComponent::AnyLinkBroke.remove(token_);
  token_ = {};
}

}  // namespace Vt::GameSDK::Audio
