// A grid of equal cells filled row by row from the top left; the column count is fixed, or
// follows from the row count, or from what fits into the group's width.
#pragma once
#include "engine/base/enum.h"
#include "engine/base/math/vec2.h"
#include "engine/ui/layout_group.h"

namespace engine::ui {

ENGINE_ENUM(GridConstraint, (Flexible, 0), (FixedColumnCount, 1), (FixedRowCount, 2))

class GridLayout : public LayoutGroup {
  ENGINE_TYPE(GridLayout, "Engine.UI.GridLayout", LayoutGroup)

 public:
  static void reflect(TypeBuilder<GridLayout>& t);

 public:
  GridLayout() = default;
  GridLayout(const GridLayout& o) = default;

  Vec2 cellSize{100, 100};
  Vec2 cellSpacing{0, 0};
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;

  // Columns for `count` children in a group of inner width `innerWidth`.
  [[nodiscard]] int columnsFor(int count, float innerWidth) const;

  void arrangeChildren() override;
  [[nodiscard]] Vec2 preferredSize() const override;
};

}  // namespace engine::ui
