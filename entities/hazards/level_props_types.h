// Registers the level props of the simulation (timers, explosives, vehicles, hazards, portals,
// movers and body components) with a type registry, with their scene members.
#pragma once

namespace engine {
class TypeRegistry;
}

namespace Morn::Entities {

void registerLevelPropsTypes(engine::TypeRegistry& registry);

}  // namespace Morn::Entities
