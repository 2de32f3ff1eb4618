// The enemies stopped in the running level: zombies and enemy humans that were registered and
// are no longer active, the figure the finish step records and the HUD shows.
#pragma once
#include <cstdint>

namespace Vt::GameSDK::Levels {

// 0 for a kind without a counter in the level.
[[nodiscard]] std::int32_t runKills();

}  // namespace Vt::GameSDK::Levels
