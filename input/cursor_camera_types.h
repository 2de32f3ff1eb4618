// Registers the construction plane, cursor, selection, manipulation-lock and camera types.
#pragma once
#include "engine/core/type_registry.h"

namespace Vt::GameSDK {

void registerCursorAndCameraTypes(engine::TypeRegistry& types);

}  // namespace Vt::GameSDK
