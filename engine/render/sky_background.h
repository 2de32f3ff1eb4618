// The sky behind a camera that clears with it: a vertical gradient from the global
// "SkyBottomColor" to "SkyTopColor" with a soft haze glow, all scaled by "SkyBrightness".
// Names that were never set fall back to the camera's background colour, so a scene without
// an environment looks as if it cleared with that colour.
#pragma once
#include "engine/base/math/color.h"
#include "engine/base/math/rect.h"
#include "engine/base/math/vec2.h"

namespace engine {

class RenderDevice;

// The sky's colour at a viewport point (0..1 from the lower left).
[[nodiscard]] Color skyColorAt(Vec2 viewport, Color fallback);

// Fills the pixel rectangle with the sky (no allocation once warmed up).
void drawSkyBackground(RenderDevice& device, Rect pixelRect, Color fallback);

}  // namespace engine
