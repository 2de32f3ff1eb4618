// Hands the raw mouse and touches of this frame to the retained UI's pointer, so UI controls
// see the same input the game does. Both drivers call it once per frame after the devices pump.
#pragma once

namespace engine {
class InputDevices;
namespace ui {
class PointerInput;
}

void feedUiPointer(const InputDevices& in, ui::PointerInput& ui);

}  // namespace engine
