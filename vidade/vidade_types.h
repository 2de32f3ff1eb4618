// Registers the bridge construction's component types with the engine.
#pragma once

namespace engine {
class TypeRegistry;
}

void registerVidadeTypes(engine::TypeRegistry& registry);
