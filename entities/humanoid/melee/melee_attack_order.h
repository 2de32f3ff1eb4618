// Who strikes first when two humanoids could strike each other: a lower value has priority.
#pragma once
#include <cstdint>

#include "engine/base/enum.h"

namespace Morn::Entities::Humanoid {

ENGINE_ENUM_TYPED(MeleeAttackOrder, int32_t, (Protagonist, 0), (Enemy, 1), (Zombie, 2))

}  // namespace Morn::Entities::Humanoid
