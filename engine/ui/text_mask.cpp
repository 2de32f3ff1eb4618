#include "engine/ui/text_mask.h"

#include <algorithm>

#include "engine/render/material.h"

namespace engine::ui {

std::optional<Rect> textMaskArea(const Material* material, const TextLayout& layout, Rect rect, TextAnchor anchor) {
  if (!material || !material->hasFloat(kMaskWipeControl)) return std::nullopt;
  const float wipe = std::clamp(material->getFloat(kMaskWipeControl), 0.0f, 1.0f);
  const bool showLeft = !material->hasFloat(kMaskInverse) || material->getFloat(kMaskInverse) >= 0.5f;
  // The block's horizontal extent, placed as the text draws it.
  const int h = static_cast<int>(anchor) % 3;
  const float w = layout.size.x;
  const float left = h == 0 ? rect.xMin() : h == 1 ? rect.center().x - w / 2 : rect.xMax() - w;
  const float at = left + w * wipe;
  // Tall enough for glyphs that reach past the rectangle.
  const float y0 = rect.yMin() - rect.height - layout.size.y, y1 = rect.yMax() + rect.height + layout.size.y;
  return showLeft ? Rect::minMax(left - w - 1.0f, y0, at, y1) : Rect::minMax(at, y0, left + 2.0f * w + 1.0f, y1);
}

}  // namespace engine::ui
