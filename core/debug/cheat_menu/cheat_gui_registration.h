// Registers the debug tools' component types: cheat menu, frame-rate overlay, test tools (kept apart so that callers need none of the
// menu's GUI or retained-UI headers).
#pragma once

namespace engine {
class TypeRegistry;
}

namespace Vt::Essentials::CheatGui {

void registerCheatMenuTypes(engine::TypeRegistry& registry);

}  // namespace Vt::Essentials::CheatGui
