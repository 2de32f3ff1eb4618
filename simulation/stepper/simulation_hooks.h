// Calls the stepper makes into subsystems that sit above it (frame-rate control and the audio
// package); they install these at start-up. Unset hooks do nothing.
#pragma once
#include <functional>

namespace Vt::GameSDK::ConsistentPhysics {

struct SimulationHooks {
  // Keeps the high frame rate for the given seconds (the frame-rate controller).
  static inline std::function<void(float)> requestHighFPSForSeconds;
  // Resets the sub-item sequence of every audio item of every category.
  static inline std::function<void()> resetAudioSequences;
};

}  // namespace Vt::GameSDK::ConsistentPhysics
