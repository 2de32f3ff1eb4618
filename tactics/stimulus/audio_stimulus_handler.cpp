/*
 * Finds the loudest source for each listener in a parallel job, then applies the results one
 * listener at a time. scheduleJob copies the inputs into flat arrays, evaluateListener fills one
 * index and one value per listener, and jobComplete turns these into target and interest changes.
 * The job must have finished before jobComplete runs, and both calls need the same unchanged
 * lists, because a result is just a position in the source list.
 */
#include "tactics/stimulus/audio_stimulus_handler.h"

#include <algorithm>
#include <cmath>

#include "engine/jobs/parallel_for.h"
#include "tactics/stimulus/audio_stimulus_source.h"
#include "tactics/stimulus/stimulus_arrays.h"
#include "tactics/stimulus/stimulus_listener.h"

namespace Morn::StimulusSystem {

void AudioStimulusHandler::AudioNativeArrayContainer::prepare(int sources, int listeners) {
  prepareStepArray(out_strongestSourceValue, listeners);
  prepareStepArray(out_strongestSourceIndex, listeners);
  prepareStepArray(in_sourcePosition, sources);
  prepareStepArray(in_sourceRadius, sources);
  prepareStepArray(in_sourceCenterVolume, sources);
  prepareStepArray(in_ListenerPosition, listeners);
  sourceCount = sources;
  listenerCount = listeners;
}

void AudioStimulusHandler::AudioNativeArrayContainer::dispose() {
  out_strongestSourceValue.dispose();
  out_strongestSourceIndex.dispose();
  in_sourcePosition.dispose();
  in_sourceRadius.dispose();
  in_sourceCenterVolume.dispose();
  in_ListenerPosition.dispose();
  sourceCount = listenerCount = 0;
}

engine::JobHandle AudioStimulusHandler::scheduleJob(const std::vector<AStimulusSource*>& sources,
                                                    const std::vector<AStimulusListener*>& listeners,
                                                    AudioNativeArrayContainer& holder) {
  const int s = static_cast<int>(sources.size());
  const int l = static_cast<int>(listeners.size());
  holder.prepare(s, l);
  for (int i = 0; i < s; ++i) {
    // Kind lists of the audio type hold audio sources only.
    const auto& src = static_cast<const AudioStimulus_Source&>(*sources[static_cast<std::size_t>(i)]);
    holder.in_sourcePosition[i] = src.position();
    holder.in_sourceRadius[i] = src.radius();
    holder.in_sourceCenterVolume[i] = src.centerVolume();
  }
  for (int i = 0; i < l; ++i) holder.in_ListenerPosition[i] = listeners[static_cast<std::size_t>(i)]->position();
  // The job keeps only this pointer, so the holder must outlive it and must not be prepared again
  // or disposed before it ends. Each call writes only its own listener's slots, so calls can run
  // side by side.
  AudioNativeArrayContainer* h = &holder;
  return engine::jobs::scheduleParallelFor(l, kInnerBatch, [h](int i) { evaluateListener(*h, i); });
}

void AudioStimulusHandler::evaluateListener(AudioNativeArrayContainer& holder, int listener) {
  const engine::Vec2 p = holder.in_ListenerPosition[listener];
  int32_t bestIndex = -1;
  float bestValue = 0.0f;
  for (int s = 0; s < holder.sourceCount; ++s) {
    const float d = engine::distance(p, holder.in_sourcePosition[s]);
    // A source this close wins outright with value 1, whatever its volume, and ends the search.
    if (d < 0.01f) {
      bestIndex = s;
      bestValue = 1.0f;
      break;
    }
    const float radius = holder.in_sourceRadius[s];
    // Volume falls linearly to zero at the radius: volume 0.8, radius 4 and distance 1 give 0.8 *
    // 3 / 4 = 0.6. Beyond the radius the value is negative and cannot beat the starting 0.
    const float v = holder.in_sourceCenterVolume[s] * (radius - d) / radius;
    // Strictly greater, so of equally loud sources the earlier in the list stays.
    if (v > bestValue) {
      bestValue = v;
      bestIndex = s;
    }
  }
  holder.out_strongestSourceIndex[listener] = bestIndex;
  holder.out_strongestSourceValue[listener] = bestValue;
}

void applyProximityRule(AStimulusListener& listener) {
  AStimulusSource* target = listener.targetSource();
  if (!target) return;
  // Height is ignored: a listener at x 5.4 counts as near a target at x 5 even on another level.
  if (std::fabs(listener.position().x - target->position().x) < 1.0f) listener.decreaseInterest(target);
  if (listener.interestInCurrentSourceLost()) {
    listener.setTargetSource(nullptr);
    listener.InReach = false;
  }
}

void AudioStimulusHandler::jobComplete(const std::vector<AStimulusSource*>& sources,
                                       const std::vector<AStimulusListener*>& listeners,
                                       AudioNativeArrayContainer& holder) {
  for (int l = 0; l < static_cast<int>(listeners.size()); ++l) {
    AStimulusListener& listener = *listeners[static_cast<std::size_t>(l)];
    AStimulusSource* target = listener.targetSource();
    const int32_t i = holder.out_strongestSourceIndex[l];
    float v = holder.out_strongestSourceValue[l];
    if (i < 0) {
      if (!target) {
        listener.InReach = false;
      } else if (std::find(sources.begin(), sources.end(), target) != sources.end()) {
        // Out of earshot, interest in a permanent source still grows, while interest in a passing
        // sound fades until the target is dropped.
        if (static_cast<const AudioStimulus_Source&>(*target).permanent())
          listener.increaseInterest(target);
        else
          listener.decreaseInterest(target);
        if (listener.interestInCurrentSourceLost()) listener.setTargetSource(nullptr);
        listener.InReach = false;
      }
      continue;
    }
    AStimulusSource* heard = sources[static_cast<std::size_t>(i)];
    if (!target) {
      // The target is set first because the interest check below asks about the current source.
      listener.setTargetSource(heard);
      listener.TargetBaseValue = v;
      if (listener.interestInCurrentSourceLost()) {
        // A sound forgotten before is not taken up again while its entry exists.
        listener.setTargetSource(nullptr);
        listener.InReach = false;
      } else {
        listener.InReach = true;
      }
      continue;
    }
    if (target == heard) {
      // A passing sound keeps its loudest value: base 0.6 and a new 0.4 stay at 0.6. A permanent
      // source follows the current value down as well.
      if (!static_cast<const AudioStimulus_Source&>(*heard).permanent()) v = v > listener.TargetBaseValue ? v : listener.TargetBaseValue;
      listener.TargetBaseValue = v;
      listener.increaseInterest(heard);
      listener.InReach = true;
    } else if (v > listener.targetValue()) {
      // A different source takes over only when it is louder than the current target's value;
      // otherwise the target stays and gains no interest here.
      listener.setTargetSource(heard);
      listener.TargetBaseValue = v;
      listener.InReach = true;
    }
    // Reached only when something was heard and a target was already held, so a target picked up
    // in this call is not tested yet.
    applyProximityRule(listener);
  }
}

}  // namespace Morn::StimulusSystem
