// Registers the entity types (entity bases, registry, counters, humanoids) with a type registry.
#pragma once

namespace engine {
class TypeRegistry;
}

namespace Morn::Entities {
void registerEntitiesTypes(engine::TypeRegistry& registry);
}
