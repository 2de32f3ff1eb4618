// Registers the simulation's engine types (stepper, physics scene, run-time objects,
// snapshot adapters) with a type registry.
#pragma once

namespace engine {
class TypeRegistry;
}

void registerSimulationTypes(engine::TypeRegistry& registry);
