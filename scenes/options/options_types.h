// Registers the option components with the type registry.
#pragma once
#include "engine/core/type_registry.h"

namespace Vt::GameSDK::Options {

void registerOptionsTypes(engine::TypeRegistry& registry);

}  // namespace Vt::GameSDK::Options
