// The game's own controller glyphs, drawn in code when first shown: a face button as a coloured
// disc with its letter, shoulders and triggers as labelled bars, sticks as rings, the pad as a
// cross with the pressed arm lit. One table per platform's button labels.
#pragma once
#include <vector>

#include "input/glyphs/controller_button_sprite_manager.h"

namespace Vt::GameSDK::PlayerInput::Remap {

// Linux and Windows pads and the Android table (Xbox-style labels), the Switch table (its
// labels on the same positions) and the editor's, which is used where no table matches.
[[nodiscard]] std::vector<ControllerButtonSpriteManager::PlatformContainer> drawnControllerGlyphTables();

}  // namespace Vt::GameSDK::PlayerInput::Remap
