// Registers the component types of every game library, in dependency order: the game
// executable, its headless checks and the scene tests all start from the same set.
#pragma once

namespace engine {
class TypeRegistry;
}

namespace app {

void registerGameTypes(engine::TypeRegistry& types);

}  // namespace app
