// A sound that hostile humanoids can hear: a radius that follows a curve over the steps since
// activation, and a volume at its centre. A source whose curve ends is destroyed after it.
#pragma once
#include <functional>
#include <vector>

#include "engine/async/event.h"
#include "engine/base/curves/animation_curve.h"
#include "tactics/stimulus/stimulus_base.h"

namespace Morn::StimulusSystem {

// Optional multipliers asked every step; with several subscribers the last one's answer counts.
class FloatEvaluator {
 public:
  engine::EventToken add(std::function<float()> fn);
  bool remove(engine::EventToken token);
  [[nodiscard]] bool empty() const { return entries_.empty(); }
  // The last subscriber's result.
  [[nodiscard]] float evaluate() const;

 private:
  struct Entry {
    engine::EventToken token;
    std::function<float()> fn;
  };
  std::vector<Entry> entries_;
  std::uint64_t next_ = 1;
};

class AudioStimulus_Source : public AStimulusSource {
  ENGINE_TYPE(AudioStimulus_Source, "Morn.StimulusSystem.AudioStimulus_Source", AStimulusSource)

 public:
  AudioStimulus_Source();
  AudioStimulus_Source(const AudioStimulus_Source& o);

  FloatEvaluator ExternalRadiusMultiplicatorEvaluator;
  FloatEvaluator ExternalVolumeMultiplicatorEvaluator;

  // Hearing radius over the steps since activation (scene-file field 0).
  engine::AnimationCurve radiusInStep_Curve;
  // Volume at the centre before the multiplier (scene-file field 1).
  float _baseCenterVolume = 1.0f;

  [[nodiscard]] StimulusType stimulusType() const override { return StimulusType::Audio; }
  [[nodiscard]] float radius() const { return radius_; }
  [[nodiscard]] float centerVolume() const { return centerVolume_; }
  [[nodiscard]] bool permanent() const { return permanent_; }
  [[nodiscard]] int step() const { return step_; }
  [[nodiscard]] int lastStep() const { return lastStep_; }

  void activate() override;
  void afterStimulusStepped() override;

 protected:
  void updateUndrivenProperties() override;

 private:
  float radius_ = 0.0f;
  float centerVolume_ = 0.0f;
  bool permanent_ = false;
  int step_ = 0;
  int lastStep_ = 0;
};

}  // namespace Morn::StimulusSystem
