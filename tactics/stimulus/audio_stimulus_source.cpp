/*
 * Drives a sound's radius and volume from a step counter, and removes the sound's object when its
 * curve has run out. activate resets the counter and derives the lifetime from the curve,
 * updateUndrivenProperties computes the current values, and afterStimulusStepped advances the
 * counter.
 */
#include "tactics/stimulus/audio_stimulus_source.h"

#include "simulation/spawning/global_entity_instantiator.h"

namespace Morn::StimulusSystem {

engine::EventToken FloatEvaluator::add(std::function<float()> fn) {
  if (!fn) return {};
  // Numbers start at 1 and are not reused; an empty function gets a default token and no entry.
  engine::EventToken token{next_++};
  entries_.push_back({token, std::move(fn)});
  return token;
}

bool FloatEvaluator::remove(engine::EventToken token) {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    if (it->token == token) {
      // A reverse iterator's base() points one element further on, so next(it).base() is the
      // matched entry itself.
      entries_.erase(std::next(it).base());
      return true;
    }
  }
  return false;
}

float FloatEvaluator::evaluate() const {
  float result = 1.0f;
  // Every subscriber is called but results are not combined: 0.5 followed by 2 gives 2.
  for (const auto& e : entries_) result = e.fn();
  return result;
}

AudioStimulus_Source::AudioStimulus_Source() {
  // An unconfigured source is permanent with radius 1.
  radiusInStep_Curve = engine::AnimationCurve({engine::Keyframe{0.0f, 1.0f, 0.0f, 0.0f}});
  radiusInStep_Curve.postWrapMode = engine::WrapMode::Loop;
}

AudioStimulus_Source::AudioStimulus_Source(const AudioStimulus_Source& o)
    : AStimulusSource(o), radiusInStep_Curve(o.radiusInStep_Curve), _baseCenterVolume(o._baseCenterVolume) {}

void AudioStimulus_Source::activate() {
  AStimulusSource::activate();
  step_ = 0;
  const engine::WrapMode wrap = radiusInStep_Curve.postWrapMode;
  // With these wrap modes the curve has no end, so the source is not destroyed by its step count.
  permanent_ = wrap == engine::WrapMode::Loop || wrap == engine::WrapMode::PingPong || wrap == engine::WrapMode::ClampForever;
  const int keys = radiusInStep_Curve.length();
  // Truncated to whole steps: a last key at 2.9 gives 2.
  lastStep_ = keys > 0 ? static_cast<int>(radiusInStep_Curve[keys - 1].time) : 0;
}

void AudioStimulus_Source::updateUndrivenProperties() {
  radius_ = radiusInStep_Curve.evaluate(static_cast<float>(step_));
  centerVolume_ = _baseCenterVolume;
  if (!ExternalRadiusMultiplicatorEvaluator.empty()) radius_ *= ExternalRadiusMultiplicatorEvaluator.evaluate();
  if (!ExternalVolumeMultiplicatorEvaluator.empty()) centerVolume_ *= ExternalVolumeMultiplicatorEvaluator.evaluate();
}

void AudioStimulus_Source::afterStimulusStepped() {
  step_ += 1;
  // With lastStep_ 2, the third call raises step_ to 3 and destroys the object; the pending check
  // prevents a second request.
  if (!permanent_ && step_ > lastStep_ && !sceneObject().isPendingDestroy())
    Vt::GameSDK::ConsistentPhysics::GlobalEntityInstantiator::destroyConsistent(sceneObject());
}

}  // namespace Morn::StimulusSystem
