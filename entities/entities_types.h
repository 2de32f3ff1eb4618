// Registers the entity types (entity bases, registry, counters, humanoids) with a type registry.
#pragma once

namespace engine {
class TypeRegistry;
}

namespace Morn::Entities {
void registerEntitiesTypes(engine::TypeRegistry& registry);
// The ids of the entity members level scene files carry; safe to call more than once.
void registerEntitySceneMembers();
}
