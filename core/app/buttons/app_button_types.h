// Registers the quit and store buttons; kept apart so the registration of the core types does
// not pull the retained UI headers in beside the immediate-mode GUI ones.
#pragma once

namespace engine {
class TypeRegistry;
}

namespace Vt::Essentials {

void registerAppButtonTypes(engine::TypeRegistry& registry);

}  // namespace Vt::Essentials
