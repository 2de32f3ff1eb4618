// The enumerations shared by the whole perception layer: how a stimulus is perceived and
// which kind of thing emits it.
#pragma once
#include <cstdint>

namespace Morn::StimulusSystem {

enum class StimulusType : int32_t {
  Visual = 0,  // seen
  Audio = 1,   // heard
};

// The kind of a source; a listener is only ever paired with sources of the kinds it observes.
enum class StimulusSource : int32_t {
  Human = 0,
  Zombie = 1,
  Human_POI = 2,
  Zombie_POI = 3,
  Unrecognized = 4,
  Radio = 5,
  Raider = 6,
};

}  // namespace Morn::StimulusSystem
