/*
 * Holds one function pointer for the whole program, null until it is set, and calls it with each
 * vehicle root passed in.
 */
#include "entities/vehicles/engine_noise_source.h"

namespace Morn::Entities::Vehicle {

namespace {
EngineNoiseSourceBuilder& builder() {
  static EngineNoiseSourceBuilder b = nullptr;
  return b;
}
}  // namespace

void setEngineNoiseSourceBuilder(EngineNoiseSourceBuilder b) { builder() = b; }

void addEngineNoiseSource(engine::SceneObject& vehicleRoot) {
  if (EngineNoiseSourceBuilder b = builder()) b(vehicleRoot);
}

}  // namespace Morn::Entities::Vehicle
