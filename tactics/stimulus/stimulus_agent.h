// A hostile humanoid's one current target, combined from its senses: remembers where the target
// was last perceived, raises Alerted on a new target, and turns the humanoid towards its goal.
#pragma once
#include <vector>

#include "engine/async/event.h"
#include "engine/core/ref.h"
#include "entities/humanoid/ai_stimulus_steering.h"
#include "simulation/snapshots/snapshot_component.h"
#include "tactics/stimulus/stimulus_humanoid.h"

namespace Morn::StimulusSystem {

class AStimulusSource;
class AStimulusListener;

class StimulusAgent : public Vt::Snapshots::ASnapshotComponent, public Entities::Humanoid::IAIStimulusSteering {
  ENGINE_TYPE(StimulusAgent, "Morn.StimulusSystem.StimulusAgent", Vt::Snapshots::ASnapshotComponent)

 public:
  static constexpr float flipEpsilon = 0.01f;
  // Target, its last in-reach x and its strength are recorded by snapshots.
  static void reflect(engine::TypeBuilder<StimulusAgent>& t);

  StimulusAgent() = default;
  StimulusAgent(const StimulusAgent& o);

  // Raised before the new target is stored (subscribers still see the old one).
  engine::Event<> Alerted;

  IStimulusHumanoid* humanoid = nullptr;
  // Its senses; on equal strength the later one wins.
  std::vector<engine::Ref<AStimulusListener>> _listeners;
  float horizontalStoppingDistance = 0.5f;
  float horizontalOversteerDistance = 1.0f;
  float flipVelocityThreshold = 1.0f;

  engine::Ref<AStimulusSource> StimuliTarget;
  float TargetLastInReachPositionX = 0.0f;
  float StimuliTargetStrength = 0.0f;

  [[nodiscard]] IStimulusHumanoid* getHumanoid() const { return humanoid; }
  [[nodiscard]] float getHorizontalStoppingDistance() const { return horizontalStoppingDistance; }
  [[nodiscard]] float getHorizontalOversteerDistance() const { return horizontalOversteerDistance; }
  [[nodiscard]] AStimulusSource* stimuliTarget() const { return StimuliTarget.get(); }

  // --- what the hostile humanoid steers by ---
  [[nodiscard]] bool hasStimuliTarget() const override { return StimuliTarget.get() != nullptr; }
  [[nodiscard]] float targetLastInReachPositionX() const override { return TargetLastInReachPositionX; }
  [[nodiscard]] float stoppingDistance() const override { return horizontalStoppingDistance; }
  [[nodiscard]] float oversteerDistance() const override { return horizontalOversteerDistance; }

  void updateStimulusTargetAndDirection();
  void updateForwardDirection();

 protected:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace Morn::StimulusSystem
