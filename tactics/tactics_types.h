// Registers the tactical layer's engine types (event bus, perception, characters, areas, ammunition) with a type registry.
#pragma once

namespace engine {
class TypeRegistry;
}

void registerTacticsTypes(engine::TypeRegistry& registry);
// The members level files may set on tactic components (also done by registerTacticsTypes).
void registerTacticsSceneMembers();
