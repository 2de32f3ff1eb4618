/*
 * Resizes a rectangle to its preferred size on the axes set to PreferredSize, and reports whether
 * anything changed.
 */
#include "engine/ui/fit_to_content.h"

#include <cmath>

#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

void FitToContent::reflect(TypeBuilder<FitToContent>& t) {
  t.field("horizontalFit", &FitToContent::horizontalFit);
  t.field("verticalFit", &FitToContent::verticalFit);
}

bool FitToContent::fitSelf() {
  RectTransform* rt = rectOf(sceneObject());
  if (!rt) return false;
  const Vec2 want = preferredSizeOf(*rt);
  const Rect r = rt->rect();
  // The size delta carries the difference, whatever the anchors stretch.
  Vec2 sd = rt->sizeDelta();
  bool changed = false;
  // The tolerance keeps rounding noise from counting as a change. With a width of 180 and 200
  // wanted, sd.x grows by 20, whatever it held before.
  if (horizontalFit == FitMode::PreferredSize && std::abs(r.width - want.x) > 1e-3f) {
    sd.x += want.x - r.width;
    changed = true;
  }
  if (verticalFit == FitMode::PreferredSize && std::abs(r.height - want.y) > 1e-3f) {
    sd.y += want.y - r.height;
    changed = true;
  }
  if (changed) rt->setSizeDelta(sd);
  return changed;
}

}  // namespace engine::ui
