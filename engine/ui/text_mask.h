// The wipe mask of a text's material: "_MaskWipeControl" (0..1 across the laid-out text
// block, left to right) and "_MaskInverse" (1: the part left of the wipe shows, 0: the part
// right of it). A material without "_MaskWipeControl" masks nothing.
#pragma once
#include <optional>

#include "engine/base/math/rect.h"
#include "engine/text/text_layout.h"

namespace engine {
class Material;
}

namespace engine::ui {

inline constexpr const char* kMaskWipeControl = "_MaskWipeControl";
inline constexpr const char* kMaskInverse = "_MaskInverse";

// The screen area of `layout` drawn into `rect` with `anchor` that stays visible, or nullopt
// when `material` masks nothing.
[[nodiscard]] std::optional<Rect> textMaskArea(const Material* material, const TextLayout& layout, Rect rect,
                                               TextAnchor anchor);

}  // namespace engine::ui
