// A vehicle's engine noise as an audio stimulus: heard all round within a fixed radius while the
// vehicle's engine runs. The vehicle switches it; it never registers on its own.
#pragma once
#include "entities/vehicles/engine_noise_source.h"
#include "tactics/stimulus/audio_stimulus_source.h"

namespace engine {
class SceneObject;
}

namespace Morn::StimulusSystem {

class VehicleEngineNoise : public AudioStimulus_Source, public Entities::Vehicle::IEngineNoiseSource {
  ENGINE_TYPE(VehicleEngineNoise, "Morn.StimulusSystem.VehicleEngineNoise", AudioStimulus_Source)

 public:
  // How far a running engine is heard, in world units.
  static constexpr float kRadius = 6.0f;

  VehicleEngineNoise();
  VehicleEngineNoise(const VehicleEngineNoise& o) = default;

  void activateNoise() override { activate(); }
  void deactivateNoise() override { deactivate(); }

  // The noise part under a vehicle template's root (the builder the templates call).
  static void addTo(engine::SceneObject& vehicleRoot);
};

}  // namespace Morn::StimulusSystem
