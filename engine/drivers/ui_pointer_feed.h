// Hands the raw mouse and touches of this frame to the retained UI's pointer, so UI controls
// see the same input the game does, and this frame's typing to the text input feed. Both
// drivers call them once per frame after the devices pump.
#pragma once

namespace engine {
class InputDevices;
namespace ui {
class PointerInput;
class TextInputFeed;
}

void feedUiPointer(const InputDevices& in, ui::PointerInput& ui);
void feedUiText(const InputDevices& in, ui::TextInputFeed& feed);

}  // namespace engine
