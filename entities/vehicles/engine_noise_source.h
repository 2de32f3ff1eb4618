// The noise of a running vehicle engine that hostile humanoids can hear; the perception layer's
// audio stimulus source provides it. The vehicle switches it with its engine.
#pragma once

namespace engine {
class SceneObject;
}

namespace Morn::Entities::Vehicle {

class IEngineNoiseSource {
 public:
  virtual ~IEngineNoiseSource() = default;
  virtual void activateNoise() = 0;
  virtual void deactivateNoise() = 0;
};

// Perception sits above the entities, so it installs how a vehicle template gets its noise
// source; the template calls `addEngineNoiseSource` while it is built (nothing without one).
using EngineNoiseSourceBuilder = void (*)(engine::SceneObject& vehicleRoot);
void setEngineNoiseSourceBuilder(EngineNoiseSourceBuilder builder);
void addEngineNoiseSource(engine::SceneObject& vehicleRoot);

}  // namespace Morn::Entities::Vehicle
