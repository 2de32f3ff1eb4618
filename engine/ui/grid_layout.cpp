/*
 * Works out one grid of cells from the same inputs for two uses: preferredSize reports its extent,
 * and arrangeChildren places the children into it. Both count the participating children, subtract
 * the padding from the rectangle's width and ask columnsFor for the columns, then round the rows
 * up. The counting and rounding must stay alike in both, or the reported size stops matching the
 * placement.
 */
#include "engine/ui/grid_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

void GridLayout::reflect(TypeBuilder<GridLayout>& t) {
  t.field("cellSize", &GridLayout::cellSize);
  t.field("cellSpacing", &GridLayout::cellSpacing);
  t.field("constraint", &GridLayout::constraint);
  t.field("constraintCount", &GridLayout::constraintCount);
}

namespace {
// Uses the same filter as the loop in arrangeChildren; a difference would give that loop the wrong
// number of rows or columns.
int countChildren(const Transform& t) {
  int n = 0;
  for (Transform* ct : t.children())
    if (auto* rt = rectOf(ct->sceneObject()); rt && takesPartInLayout(*rt)) ++n;
  return n;
}
}  // namespace

int GridLayout::columnsFor(int count, float innerWidth) const {
  if (count <= 0) return 1;
  const int fixed = std::max(1, constraintCount);
  switch (constraint) {
    case GridConstraint::FixedColumnCount:
      return fixed;
    case GridConstraint::FixedRowCount:
      // Rounded up so that no child is left over: 7 children in 3 rows need (7 + 2) / 3 = 3
      // columns.
      return std::max(1, (count + fixed - 1) / fixed);
    case GridConstraint::Flexible:
      break;
  }
  const float step = cellSize.x + cellSpacing.x;
  // Columns have one gap fewer than cells, hence the added spacing: width 320 with cells of 100
  // and gaps of 10 gives 330 / 110 = 3. The small addend keeps float error from dropping a column
  // that fits exactly.
  const int fit = step > 0 ? static_cast<int>(std::floor((innerWidth + cellSpacing.x) / step + 1e-4f)) : count;
  return std::clamp(fit, 1, count);
}

Vec2 GridLayout::preferredSize() const {
  const RectTransform* self = rectOf(sceneObject());
  if (!self) return {-1, -1};
  const int n = countChildren(transform());
  const float innerW = std::max(0.0f, self->rect().width - padding.left - padding.right);
  // With Flexible the columns follow from the current width, so the answer changes when the
  // rectangle is resized.
  const int cols = n > 0 ? columnsFor(n, innerW) : 0;
  const int rows = cols > 0 ? (n + cols - 1) / cols : 0;
  const float w = cols > 0 ? cols * cellSize.x + (cols - 1) * cellSpacing.x : 0.0f;
  const float h = rows > 0 ? rows * cellSize.y + (rows - 1) * cellSpacing.y : 0.0f;
  return {w + padding.left + padding.right, h + padding.top + padding.bottom};
}

void GridLayout::arrangeChildren() {
  RectTransform* self = rectOf(sceneObject());
  if (!self) return;
  const int n = countChildren(transform());
  if (n == 0) return;
  const Rect r = self->rect();
  const float innerW = std::max(0.0f, r.width - padding.left - padding.right);
  const float innerH = std::max(0.0f, r.height - padding.top - padding.bottom);
  const int cols = columnsFor(n, innerW);
  const int rows = (n + cols - 1) / cols;
  const float w = cols * cellSize.x + (cols - 1) * cellSpacing.x;
  const float h = rows * cellSize.y + (rows - 1) * cellSpacing.y;
  // The anchor's column (0, 1 or 2) takes none, half or all of the free width. A grid wider than
  // the group has no free width and starts at the padding.
  const float x0 = padding.left + std::max(0.0f, innerW - w) * (static_cast<int>(childAlignment) % 3) * 0.5f;
  const float y0 = padding.top + std::max(0.0f, innerH - h) * (static_cast<int>(childAlignment) / 3) * 0.5f;
  int i = 0;
  for (Transform* ct : transform().children()) {
    auto* rt = rectOf(ct->sceneObject());
    if (!rt || !takesPartInLayout(*rt)) continue;
    const int col = i % cols, row = i / cols;
    placeInParent(*rt, {x0 + col * (cellSize.x + cellSpacing.x), y0 + row * (cellSize.y + cellSpacing.y)}, cellSize);
    ++i;
  }
}

}  // namespace engine::ui
