// Registers the engine types of the platform services (user context, games service, its
// widgets, the analytics tracker).
#pragma once

namespace engine {
class TypeRegistry;
}

void registerPlatformTypes(engine::TypeRegistry& registry);
