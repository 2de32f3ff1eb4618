/*
 * Scales row sizes with screen density, taking a density of 0 as scale 1; 235 dpi gives scale 2,
 * lines of 44 and buttons of 66.
 */
#include "core/cheats/cheat_gui_cursor.h"

#include "engine/platform/screen.h"

namespace Vt::Essentials::CheatGui {

float ScaleFactor() {
  const float dpi = engine::Screen::dpi();
  return dpi == 0.0f ? 1.0f : dpi / 117.5f;
}

float lineHeight() { return 22.0f * ScaleFactor(); }

float buttonHeight() { return 1.5f * lineHeight(); }

}  // namespace Vt::Essentials::CheatGui
