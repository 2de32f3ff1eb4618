// Registers the aim preview, the aim handle and the tactic-mode widgets with the type registry.
#pragma once

namespace engine {
class TypeRegistry;
}

void registerTacticWidgetTypes(engine::TypeRegistry& registry);
