// Hearing: for each listener, the loudest source of one kind in this step, then the listener's
// target, base value, reach and interest updated on the main thread.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/base/math/vec2.h"
#include "engine/jobs/job_handle.h"
#include "engine/jobs/native_array.h"

namespace Morn::StimulusSystem {

class AStimulusSource;
class AStimulusListener;

class AudioStimulusHandler {
 public:
  // The arrays of one hearing job; kept and reused from step to step.
  struct AudioNativeArrayContainer {
    engine::NativeArray<float> out_strongestSourceValue;
    engine::NativeArray<int32_t> out_strongestSourceIndex;
    engine::NativeArray<engine::Vec2> in_sourcePosition;
    engine::NativeArray<float> in_sourceRadius;
    engine::NativeArray<float> in_sourceCenterVolume;
    engine::NativeArray<engine::Vec2> in_ListenerPosition;
    int sourceCount = 0;
    int listenerCount = 0;

    void prepare(int sources, int listeners);
    void dispose();
  };

  // Copies positions, radii and volumes into the holder and schedules one job over the listeners.
  static engine::JobHandle scheduleJob(const std::vector<AStimulusSource*>& sources,
                                       const std::vector<AStimulusListener*>& listeners,
                                       AudioNativeArrayContainer& holder);
  // After the job: updates the listeners in list order.
  static void jobComplete(const std::vector<AStimulusSource*>& sources,
                          const std::vector<AStimulusListener*>& listeners, AudioNativeArrayContainer& holder);

  // The job body for one listener: writes its loudest source index (-1: none) and value.
  static void evaluateListener(AudioNativeArrayContainer& holder, int listener);

  static constexpr int kInnerBatch = 32;
};

// Interest falls off within one unit (horizontally) of the target: it has arrived.
void applyProximityRule(AStimulusListener& listener);

}  // namespace Morn::StimulusSystem
