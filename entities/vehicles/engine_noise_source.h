// The noise of a running vehicle engine that hostile humanoids can hear; the perception layer's
// audio stimulus source provides it. The vehicle switches it with its engine.
#pragma once

namespace Morn::Entities::Vehicle {

class IEngineNoiseSource {
 public:
  virtual ~IEngineNoiseSource() = default;
  virtual void activateNoise() = 0;
  virtual void deactivateNoise() = 0;
};

}  // namespace Morn::Entities::Vehicle
