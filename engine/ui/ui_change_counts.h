// Numbers that move when what a pointer test of the UI depends on may have changed, so a kept
// result knows it still holds while they stand still. Main thread only.
#pragma once
#include <cstdint>

namespace engine::ui {

// Moves with every layout of any canvas (draw lists, clips, placements).
[[nodiscard]] std::uint64_t canvasLayoutCount();
// Moves whenever an event handler was called (handlers may change what a pointer hits).
[[nodiscard]] std::uint64_t executedEventCount();

}  // namespace engine::ui
