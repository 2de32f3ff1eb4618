// A sense of a hostile humanoid (eyes or ears): perceives sources of selected kinds, holds its
// current target and an interest value per source it has targeted.
#pragma once
#include <vector>

#include "engine/core/ref.h"
#include "tactics/stimulus/stimulus_base.h"

namespace Morn::StimulusSystem {

class AStimulusListener : public AStimulusBase {
  ENGINE_TYPE(AStimulusListener, "Morn.StimulusSystem.AStimulusListener", AStimulusBase)

 public:
  // Target, base value, reach and interests are recorded by snapshots.
  static void reflect(engine::TypeBuilder<AStimulusListener>& t);

  struct SourceInterests {
    engine::Ref<AStimulusSource> Source;
    float Interest = 0.0f;
    bool Valid = false;  // false only in the empty record of a failed lookup
  };

  AStimulusListener() = default;
  AStimulusListener(const AStimulusListener& o)
      : AStimulusBase(o),
        _observedSources(o._observedSources),
        stimulusIncreasePerStep(o.stimulusIncreasePerStep),
        stimulusDecreasePerStep(o.stimulusDecreasePerStep),
        interestLostThreshold(o.interestLostThreshold) {}

  std::vector<StimulusSource> _observedSources;
  float stimulusIncreasePerStep = 0.002f;
  float stimulusDecreasePerStep = 0.002f;
  float interestLostThreshold = 0.1f;

  [[nodiscard]] const std::vector<StimulusSource>& observedSources() const { return _observedSources; }

  // The current target, or null (also when its object was destroyed).
  [[nodiscard]] AStimulusSource* targetSource() const { return _targetSource.get(); }
  // A new target without an interest entry gets one with interest 1; null only clears the target.
  void setTargetSource(AStimulusSource* source);

  float TargetBaseValue = 0.0f;
  bool InReach = false;

  // Interest in the target times its base value; 0 without a target.
  [[nodiscard]] float targetValue() const;
  [[nodiscard]] bool interestInCurrentSourceLost() const;
  // Act on the current target's entry (the argument is always the current target).
  void increaseInterest(AStimulusSource* source);
  void decreaseInterest(AStimulusSource* source);

  [[nodiscard]] const std::vector<SourceInterests>& sourceInterests() const { return sourceInterests_; }
  // The entry of a source, or an invalid record.
  [[nodiscard]] SourceInterests interestOf(const AStimulusSource* source) const;

  // The interests as snapshots record them: one value per entry; writing keeps the entries and
  // sets missing values to 1.
  [[nodiscard]] std::vector<float> snapshotInterests() const;
  void setSnapshotInterests(const std::vector<float>& values);

  void activate() override;
  void deactivate() override;

 protected:
  void onDisable() override;

 private:
  SourceInterests* findEntry(const AStimulusSource* source);
  const SourceInterests* findEntry(const AStimulusSource* source) const;

  std::vector<SourceInterests> sourceInterests_;
  engine::Ref<AStimulusSource> _targetSource;
};

class AudioStimulusListener : public AStimulusListener {
  ENGINE_TYPE(AudioStimulusListener, "Morn.StimulusSystem.AudioStimulusListener", AStimulusListener)

 public:
  AudioStimulusListener() = default;
  AudioStimulusListener(const AudioStimulusListener& o) : AStimulusListener(o) {}
  [[nodiscard]] StimulusType stimulusType() const override { return StimulusType::Audio; }
};

class VisualStimulusListener : public AStimulusListener {
  ENGINE_TYPE(VisualStimulusListener, "Morn.StimulusSystem.VisualStimulusListener", AStimulusListener)

 public:
  VisualStimulusListener() = default;
  VisualStimulusListener(const VisualStimulusListener& o)
      : AStimulusListener(o), _visionArc(o._visionArc), _visionDistance(o._visionDistance) {}

  // Full opening angle of the view cone, degrees.
  float _visionArc = 45.0f;
  float _visionDistance = 5.0f;

  [[nodiscard]] StimulusType stimulusType() const override { return StimulusType::Visual; }
  [[nodiscard]] float visionArcDeg() const { return _visionArc; }
  [[nodiscard]] float visionArcRad() const { return _visionArc * 0.017453292f; }
  [[nodiscard]] float visionDistance() const { return _visionDistance; }
};

}  // namespace Morn::StimulusSystem
