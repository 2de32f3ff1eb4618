// Registers the engine's own component types.
#pragma once

namespace engine {
class TypeRegistry;
void registerEngineCoreTypes(TypeRegistry& registry);
}  // namespace engine
