// Registers the engine types of the core services (app services, localisation, helpers).
#pragma once

namespace engine {
class TypeRegistry;
}

namespace Vt::Essentials {

void registerCoreTypes(engine::TypeRegistry& registry);

}  // namespace Vt::Essentials
