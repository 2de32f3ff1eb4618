/*
 * Collision callbacks count the touching colliders, and each frame compares that count and the
 * body's spin with what is playing, so a sound is started or stopped only when the two disagree.
 */
#include "audio/entities/rolling_cylinder_sound.h"

#include <cmath>

#include "audio/sonbox/audio_controller.h"
#include "engine/core/scene_object.h"
#include "engine/physics2d/rigid_body_2d.h"

namespace Vt::GameSDK::Audio {

void RollingCylinderSound::onCreate() { rigidbody_ = getComponent<engine::RigidBody2D>(); }

void RollingCylinderSound::onCollisionBegin(const engine::Collision2D&) { ++collidersTouching_; }

void RollingCylinderSound::onCollisionEnd(const engine::Collision2D&) {
  // An end may belong to a contact from before onDisable zeroed the count; going below zero would
  // make later contacts count as none.
  if (collidersTouching_ > 0) --collidersTouching_;
}

void RollingCylinderSound::onFrame() {
  const engine::RigidBody2D* body = rigidbody_.get();
  const bool rolling =
      collidersTouching_ > 0 && body && std::fabs(body->angularVelocity()) >= angularVelocityThreshold;
  Sonbox::AudioObject* live = audioObjectReference_.get();
  if (rolling && !live) {
    audioObjectReference_.set(Sonbox::AudioController::Play(rollingAudioItem, &transform()), true);
  } else if (!rolling && live) {
    live->Stop();
    audioObjectReference_.reset();
  }
}

void RollingCylinderSound::onDisable() {
  // A hidden or pooled object does not roll on in the dark.
  if (Sonbox::AudioObject* live = audioObjectReference_.get()) live->Stop();
  audioObjectReference_.reset();
  // Contacts from before the disable must not make the object roll when it is enabled again.
  collidersTouching_ = 0;
}

}  // namespace Vt::GameSDK::Audio
