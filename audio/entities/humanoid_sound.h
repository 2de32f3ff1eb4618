// A humanoid's voice and body sounds: alert and attack cries, death, body-part impacts by
// threshold, the ladder loop, and footsteps while it walks upright.
#pragma once
#include <string>
#include <vector>

#include "audio/entities/vehicle_sound.h"
#include "entities/humanoid/humanoid_state.h"

namespace Morn::Entities::Humanoid {
class PhysicsEntity_Humanoid;
class MeleeAgent;
class BodyPart;
}
namespace Morn::StimulusSystem {
class StimulusAgent;
}

namespace Vt::GameSDK::Audio {

class HumanoidSound : public engine::HostBehaviour {
  ENGINE_TYPE(HumanoidSound, "Vt.GameSDK.Audio.HumanoidSound", engine::HostBehaviour)

 public:
  HumanoidSound() = default;
  HumanoidSound(const HumanoidSound& o)
      : HostBehaviour(o), died(o.died), wasAlerted(o.wasAlerted), attacked(o.attacked), climbingLadder(o.climbingLadder),
        footstep(o.footstep), footstepInterval(o.footstepInterval), impactAudioItems(o.impactAudioItems) {}

  std::string died, wasAlerted, attacked, climbingLadder, footstep;
  float footstepInterval = 0.4f;
  std::vector<ThresholdAudioItem> impactAudioItems;

  void PlayVoice(const std::string& voice);
  void StopVoice();

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onFrame() override;

 private:
  void onStateChanged(Morn::Entities::Humanoid::HumanoidState from, Morn::Entities::Humanoid::HumanoidState to);
  void onImpact(float impulse);
  [[nodiscard]] engine::Vec3 topPosition(bool ragdoll) const;

  engine::Ref<Morn::Entities::Humanoid::PhysicsEntity_Humanoid> humanoid_;
  engine::Ref<Morn::Entities::Humanoid::MeleeAgent> melee_;
  engine::Ref<Morn::StimulusSystem::StimulusAgent> agent_;
  std::vector<engine::Ref<Morn::Entities::Humanoid::BodyPart>> bodyParts_;
  std::vector<std::pair<engine::Ref<Morn::Entities::Humanoid::BodyPart>, engine::EventToken>> impactTokens_;
  engine::EventToken stateToken_, meleeToken_, alertToken_;
  Essentials::PoolableReference<Sonbox::AudioObject> voice_, ladder_;
  double nextStepAt_ = 0.0;
};

}  // namespace Vt::GameSDK::Audio
