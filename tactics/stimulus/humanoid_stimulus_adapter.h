// Connects a humanoid to perception: its sources and listeners take their facing from it, its
// stimulus agent reads and turns it, and a hostile humanoid steers by its agent. Placed on the
// humanoid's object (or below it); wires everything below the humanoid when enabled.
#pragma once
#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"
#include "tactics/stimulus/stimulus_entity.h"
#include "tactics/stimulus/stimulus_humanoid.h"

namespace Morn::Entities::Humanoid {
class PhysicsEntity_Humanoid;
}

namespace Morn::StimulusSystem {

class HumanoidStimulusAdapter : public engine::HostBehaviour, public IStimulusEntity, public IStimulusHumanoid {
  ENGINE_TYPE(HumanoidStimulusAdapter, "Morn.StimulusSystem.HumanoidStimulusAdapter", engine::HostBehaviour)

 public:
  HumanoidStimulusAdapter() = default;
  HumanoidStimulusAdapter(const HumanoidStimulusAdapter& o) : engine::HostBehaviour(o) {}

  [[nodiscard]] Entities::Humanoid::PhysicsEntity_Humanoid* humanoid() const { return humanoid_.get(); }
  // Finds the humanoid and wires its perception parts again (after parts were added).
  void connect();

  // --- IStimulusEntity ---
  [[nodiscard]] bool stimulusFlipped() const override;
  [[nodiscard]] engine::Vec2 stimulusForward() const override;

  // --- IStimulusHumanoid ---
  [[nodiscard]] bool canFollowStimuli() const override;
  [[nodiscard]] engine::Vec2 groundRelativeVelocity() const override;
  [[nodiscard]] float bottomBodyX() const override;
  [[nodiscard]] float steeringTargetX() const override;
  [[nodiscard]] bool flipped() const override;
  void setFlipped(bool flipped) override;

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  engine::Ref<Entities::Humanoid::PhysicsEntity_Humanoid> humanoid_;
};

}  // namespace Morn::StimulusSystem
