// Registers the framework's engine types with a type registry (one list for the framework).
#pragma once

namespace engine {
class TypeRegistry;
}

namespace Vt::Essentials {

void registerFrameworkTypes(engine::TypeRegistry& registry);

}  // namespace Vt::Essentials
