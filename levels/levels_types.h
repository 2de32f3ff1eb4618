// Registers the engine types of the levels, progress and scripted-sequence layer.
#pragma once

namespace engine {
class TypeRegistry;
}

void registerLevelsTypes(engine::TypeRegistry& registry);
