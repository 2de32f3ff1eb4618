/*
 * Gives a humanoid its sounds by listening to its parts. onCreate finds the parts, onEnable
 * subscribes to their events and onDisable takes the subscriptions back. Voice, ladder and sliding
 * sounds are kept in handles so they can be stopped later, while death, impact and footstep sounds
 * are started and left to themselves. Sliding follows a list of touching collider pairs, and
 * footsteps are the one sound driven by the frame rather than by an event.
 */
#include "audio/entities/humanoid_sound.h"

#include <algorithm>
#include <cmath>

#include "audio/sonbox/audio_controller.h"
#include "engine/core/scene_object.h"
#include "engine/loop/time.h"
#include "engine/physics2d/physics_types.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "entities/humanoid/damage/collision_sensor.h"
#include "entities/humanoid/body_parts/body_part.h"
#include "entities/humanoid/melee/melee_agent.h"
#include "entities/humanoid/physics_entity_humanoid.h"
#include "entities/humanoid/setups/capsule.h"
#include "entities/humanoid/setups/ragdoll.h"
#include "simulation/stepper/physics_stepper.h"
#include "tactics/stimulus/stimulus_agent.h"

namespace Vt::GameSDK::Audio {

namespace H = Morn::Entities::Humanoid;
using Sonbox::AudioController;

void HumanoidSound::onCreate() {
  humanoid_ = getComponentInChildren<H::PhysicsEntity_Humanoid>(true);
  melee_ = getComponentInChildren<H::MeleeAgent>(true);
  agent_ = getComponentInChildren<Morn::StimulusSystem::StimulusAgent>(true);
  bodyParts_.clear();
  for (auto* b : getComponentsInChildren<H::BodyPart>(true)) bodyParts_.emplace_back(b);
  // A sliding ragdoll touches a few colliders at once: room taken here, not at its first slide.
  collidersTouchingDuringSliding_.reserve(8);
  // Sensors and relays offer the same two events, so both are kept as one kind of source, with
  // pointers to the events inside the owner.
  contactSources_.clear();
  for (auto* c : getComponentsInChildren<H::CollisionSensor>(true))
    contactSources_.push_back({engine::Ref<engine::Component>(c), &c->CollisionStayed, &c->CollisionExited, {}, {}});
  for (auto* c : getComponentsInChildren<BodyContactRelay>(true))
    contactSources_.push_back({engine::Ref<engine::Component>(c), &c->CollisionStayed, &c->CollisionExited, {}, {}});
}

// The callbacks read the sound names when the event fires, so a name changed later is respected.
// Each token is kept for onDisable, since the callbacks capture this.
void HumanoidSound::onEnable() {
  if (H::PhysicsEntity_Humanoid* h = humanoid_.get())
    stateToken_ = h->StateChanged.add([this](H::HumanoidState a, H::HumanoidState b) { onStateChanged(a, b); });
  if (H::MeleeAgent* m = melee_.get()) meleeToken_ = m->Attacked.add([this] { PlayVoice(attacked); });
  if (auto* a = agent_.get()) alertToken_ = a->Alerted.add([this] { PlayVoice(wasAlerted); });
  for (auto& b : bodyParts_)
    if (H::BodyPart* p = b.get()) impactTokens_.push_back({b, p->Impacted.add([this](float i) { onImpact(i); })});
  for (ContactSource& c : contactSources_) {
    // The event pointers lead into the owner, so they may be used only while it exists.
    if (!c.owner) continue;
    c.stayToken = c.stayed->add([this](const engine::Collision2D& col) { onContactStayed(col); });
    c.exitToken = c.exited->add([this](const engine::Collision2D& col) { onContactExited(col); });
  }
}

void HumanoidSound::onDisable() {
  if (H::PhysicsEntity_Humanoid* h = humanoid_.get()) h->StateChanged.remove(stateToken_);
  if (H::MeleeAgent* m = melee_.get()) m->Attacked.remove(meleeToken_);
  if (auto* a = agent_.get()) a->Alerted.remove(alertToken_);
  for (auto& [ref, token] : impactTokens_)
    if (H::BodyPart* p = ref.get()) p->Impacted.remove(token);
  // onEnable appends to this list, so it must be emptied here or old tokens would pile up.
  impactTokens_.clear();
  for (ContactSource& c : contactSources_) {
    if (!c.owner) continue;
    c.stayed->remove(c.stayToken);
    c.exited->remove(c.exitToken);
  }
}

// Falls back to this object's own position when the humanoid, its capsule or the capsule's top
// body is missing.
engine::Vec3 HumanoidSound::topPosition(bool ragdoll) const {
  H::PhysicsEntity_Humanoid* h = humanoid_.get();
  if (!h) return transform().position();
  // A ragdoll is heard where the humanoid's body is now (its x), at the height of the capsule.
  H::Capsule* capsule = h->capsule();
  engine::RigidBody2D* body = capsule ? capsule->topRigidbody() : nullptr;
  if (!body) return transform().position();
  const engine::Vec2 p = body->position();
  return {ragdoll ? h->approximatePositionX() : p.x, p.y, 0.0f};
}

void HumanoidSound::PlayVoice(const std::string& voice) {
  // Comes before the test for an empty name, so a voice without a sound still silences the
  // previous one.
  StopVoice();
  if (voice.empty()) return;
  voice_.set(AudioController::Play(voice, topPosition(false), nullptr), true);
}

void HumanoidSound::StopVoice() {
  if (Sonbox::AudioObject* o = voice_.get()) o->Stop();
  voice_.reset();
}

void HumanoidSound::onStateChanged(H::HumanoidState from, H::HumanoidState to) {
  // Only the change into Severed counts. The death sound is not put in voice_, so a later
  // StopVoice cannot cut it off.
  if (from.intent() != H::Intent::Severed && to.intent() == H::Intent::Severed) {
    StopVoice();
    if (!died.empty()) AudioController::Play(died, topPosition(true), nullptr);
  } else if (from.intent() == H::Intent::Upright && to.intent() == H::Intent::Teleporting) {
    if (!climbingLadder.empty()) ladder_.set(AudioController::Play(climbingLadder, topPosition(false), nullptr), true);
    return;
  }
  // Reached after a death as well, so a humanoid severed while teleporting also loses its ladder
  // sound.
  if (from.intent() == H::Intent::Teleporting)
    if (Sonbox::AudioObject* o = ladder_.get()) {
      o->Stop();
      ladder_.reset();
    }
  // Out of the ragdoll (gibbed, or back upright after a restore): nothing slides any more.
  if (to.physicsSetup() != H::PhysicsSetup::Ragdoll && !collidersTouchingDuringSliding_.empty()) {
    collidersTouchingDuringSliding_.clear();
    updateSlidingSound();
  }
}

void HumanoidSound::onContactStayed(const engine::Collision2D& collision) {
  H::PhysicsEntity_Humanoid* h = humanoid_.get();
  if (!h || h->humanoidState().physicsSetup() != H::PhysicsSetup::Ragdoll) return;
  for (const engine::ContactPoint2D& p : collision.contacts) {
    // The normal turned by a quarter gives the surface direction. On a floor with normal (0, 1)
    // the tangent is (-1, 0), and a relative velocity of (3, -0.5) gives -3, a sliding speed of 3.
    const engine::Vec2 tangent{-p.normal.y, p.normal.x};
    const float along = p.relativeVelocity.x * tangent.x + p.relativeVelocity.y * tangent.y;
    if (std::fabs(along) >= slidingSpeedThreshold) {
      const SlidingContact pair{collision.collider, collision.otherCollider};
      if (std::find(collidersTouchingDuringSliding_.begin(), collidersTouchingDuringSliding_.end(), pair) ==
          collidersTouchingDuringSliding_.end())
        collidersTouchingDuringSliding_.push_back(pair);
      updateSlidingSound();
      // One contact point that is fast enough makes the pair slide; the others need no look.
      return;
    }
  }
  // No point was fast enough: the colliders still touch, but they no longer count as sliding.
  removeSlidingContact({collision.collider, collision.otherCollider});
}

void HumanoidSound::onContactExited(const engine::Collision2D& collision) {
  removeSlidingContact({collision.collider, collision.otherCollider});
}

// A pair that is not in the list is harmless, so callers need not check first.
void HumanoidSound::removeSlidingContact(SlidingContact c) {
  auto it = std::find(collidersTouchingDuringSliding_.begin(), collidersTouchingDuringSliding_.end(), c);
  if (it != collidersTouchingDuringSliding_.end()) collidersTouchingDuringSliding_.erase(it);
  updateSlidingSound();
}

// Brings the sound in line with the list: starts it when there are pairs but no live sound, stops
// it when there is a sound but no pairs, and otherwise does nothing. It can therefore be called
// after every contact.
void HumanoidSound::updateSlidingSound() {
  Sonbox::AudioObject* live = sliding_.get();
  if (!collidersTouchingDuringSliding_.empty() && !live) {
    H::PhysicsEntity_Humanoid* h = humanoid_.get();
    // Without a ragdoll or a top body, the sound is given this object's transform instead.
    auto* ragdoll = h ? dynamic_cast<H::Ragdoll*>(h->physicsSetup(H::PhysicsSetup::Ragdoll)) : nullptr;
    engine::RigidBody2D* top = ragdoll ? ragdoll->topRigidbody() : nullptr;
    if (!sliding.empty()) sliding_.set(AudioController::Play(sliding, top ? &top->transform() : &transform()), true);
  } else if (collidersTouchingDuringSliding_.empty() && live) {
    live->Stop();
    sliding_.reset();
  }
}

void HumanoidSound::onImpact(float impulse) {
  // No item for this impulse means no sound, and the current voice goes on.
  const ThresholdAudioItem* chosen = ImpactSound::choose(impactAudioItems, impulse);
  if (!chosen) return;
  StopVoice();
  H::PhysicsEntity_Humanoid* h = humanoid_.get();
  // Any setup other than the capsule takes its x from the body's approximate position.
  const bool ragdoll = h && h->humanoidState().physicsSetup() != H::PhysicsSetup::Capsule;
  AudioController::Play(chosen->audioItem, topPosition(ragdoll), nullptr);
}

void HumanoidSound::onFrame() {
  if (footstep.empty()) return;
  H::PhysicsEntity_Humanoid* h = humanoid_.get();
  if (!h || !ConsistentPhysics::PhysicsStepper::simulationStarted()) return;
  const H::HumanoidState s = h->humanoidState();
  H::Capsule* capsule = h->capsule();
  if (s.intent() != H::Intent::Upright || s.physicsSetup() != H::PhysicsSetup::Capsule || !capsule) return;
  // Slower movement counts as standing, in either direction.
  if (std::fabs(capsule->velocity().x) < 0.4f) return;
  const double now = engine::Time::timeAsDouble();
  if (now < nextStepAt_) return;
  // Counted from now, not from the time the step was due, so a long frame is not followed by a
  // burst of steps. With an interval of 0.5, a step at 10.02 allows the next from 10.52.
  nextStepAt_ = now + footstepInterval;
  AudioController::Play(footstep, topPosition(false), nullptr);
}

}  // namespace Vt::GameSDK::Audio
