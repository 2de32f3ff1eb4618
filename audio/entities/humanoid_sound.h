// A humanoid's voice and body sounds: alert and attack cries, death, body-part impacts by
// threshold, the ladder loop, sliding as a ragdoll, and footsteps while it walks upright.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "audio/entities/vehicle_sound.h"
#include "entities/humanoid/humanoid_state.h"

namespace engine {
class Collider2D;
class Collision2D;
}
namespace Morn::Entities::Humanoid {
class PhysicsEntity_Humanoid;
class MeleeAgent;
class BodyPart;
class CollisionSensor;
}
namespace Morn::StimulusSystem {
class StimulusAgent;
}

namespace Vt::GameSDK::Audio {

// Passes the contacts of a body that carries no collision sensor (a ragdoll's) on to the
// humanoid's sounds; it only listens.
class BodyContactRelay : public engine::HostBehaviour {
  ENGINE_TYPE(BodyContactRelay, "Vt.GameSDK.Audio.BodyContactRelay", engine::HostBehaviour)

 public:
  BodyContactRelay() = default;
  BodyContactRelay(const BodyContactRelay& o) : HostBehaviour(o) {}
  engine::Event<const engine::Collision2D&> CollisionStayed;
  engine::Event<const engine::Collision2D&> CollisionExited;

 protected:
  void onCollisionStay(const engine::Collision2D& c) override { CollisionStayed(c); }
  void onCollisionEnd(const engine::Collision2D& c) override { CollisionExited(c); }
};

class HumanoidSound : public engine::HostBehaviour {
  ENGINE_TYPE(HumanoidSound, "Vt.GameSDK.Audio.HumanoidSound", engine::HostBehaviour)

 public:
  HumanoidSound() = default;
  HumanoidSound(const HumanoidSound& o)
      : HostBehaviour(o), died(o.died), wasAlerted(o.wasAlerted), attacked(o.attacked), sliding(o.sliding),
        slidingSpeedThreshold(o.slidingSpeedThreshold), climbingLadder(o.climbingLadder), footstep(o.footstep),
        footstepInterval(o.footstepInterval), impactAudioItems(o.impactAudioItems) {}

  std::string died, wasAlerted, attacked, sliding;
  float slidingSpeedThreshold = 1.0f;
  std::string climbingLadder, footstep;
  float footstepInterval = 0.4f;
  std::vector<ThresholdAudioItem> impactAudioItems;

  void PlayVoice(const std::string& voice);
  void StopVoice();
  [[nodiscard]] Sonbox::AudioObject* slidingSound() { return sliding_.get(); }
  // Contacts of the body as a ragdoll (from its collision sensors and contact relays).
  void onContactStayed(const engine::Collision2D& collision);
  void onContactExited(const engine::Collision2D& collision);

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onFrame() override;

 private:
  void onStateChanged(Morn::Entities::Humanoid::HumanoidState from, Morn::Entities::Humanoid::HumanoidState to);
  void onImpact(float impulse);
  [[nodiscard]] engine::Vec3 topPosition(bool ragdoll) const;
  void updateSlidingSound();
  // A body part on what it slides over: a part sliding on one thing and resting on another
  // still slides.
  using SlidingContact = std::pair<const engine::Collider2D*, const engine::Collider2D*>;
  void removeSlidingContact(SlidingContact c);

  engine::Ref<Morn::Entities::Humanoid::PhysicsEntity_Humanoid> humanoid_;
  engine::Ref<Morn::Entities::Humanoid::MeleeAgent> melee_;
  engine::Ref<Morn::StimulusSystem::StimulusAgent> agent_;
  std::vector<engine::Ref<Morn::Entities::Humanoid::BodyPart>> bodyParts_;
  std::vector<std::pair<engine::Ref<Morn::Entities::Humanoid::BodyPart>, engine::EventToken>> impactTokens_;
  // The stay and exit notifications of the sensors and relays, with what to unsubscribe.
  struct ContactSource {
    engine::Ref<engine::Component> owner;
    engine::Event<const engine::Collision2D&>* stayed;
    engine::Event<const engine::Collision2D&>* exited;
    engine::EventToken stayToken, exitToken;
  };
  std::vector<ContactSource> contactSources_;
  // Compared only, never followed.
  std::vector<SlidingContact> collidersTouchingDuringSliding_;
  engine::EventToken stateToken_, meleeToken_, alertToken_;
  Essentials::PoolableReference<Sonbox::AudioObject> voice_, ladder_, sliding_;
  double nextStepAt_ = 0.0;
};

}  // namespace Vt::GameSDK::Audio
