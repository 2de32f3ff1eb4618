// Layout groups: RowLayout places the active children left to right, ColumnLayout top to
// bottom, with padding, spacing, alignment and optional control of the children's sizes
// (preferred size, or stretched to the group with the expand flags).
#pragma once
#include "engine/base/enum.h"
#include "engine/base/text_anchor.h"
#include "engine/ui/layout_controller.h"

namespace engine::ui {

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public LayoutController {
  ENGINE_TYPE(LayoutGroup, "Engine.UI.LayoutGroup", LayoutController)

 public:
  static void reflect(TypeBuilder<LayoutGroup>& t);

 public:
  LayoutGroup() = default;
  LayoutGroup(const LayoutGroup& o) = default;

  Padding padding;
  float spacing = 0.0f;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  // Size the children along that axis: to their preferred size, or with expand to a share
  // of the group (across the main axis: the whole group).
  bool controlChildWidth = false;
  bool controlChildHeight = false;
  bool expandChildWidth = false;
  bool expandChildHeight = false;
};

class LinearLayout : public LayoutGroup {
  ENGINE_TYPE(LinearLayout, "Engine.UI.LinearLayout", LayoutGroup)

 public:
  static void reflect(TypeBuilder<LinearLayout>& t) { t.notAddable(); }

 public:
  LinearLayout() = default;
  LinearLayout(const LinearLayout& o) = default;

  void arrangeChildren() override;
  [[nodiscard]] Vec2 preferredSize() const override;

 protected:
  explicit LinearLayout(bool vertical) : vertical_(vertical) {}

 private:
  bool vertical_ = false;
};

class RowLayout : public LinearLayout {
  ENGINE_TYPE(RowLayout, "Engine.UI.RowLayout", LinearLayout)

 public:
  static void reflect(TypeBuilder<RowLayout>& t) { (void)t; }

 public:
  RowLayout() : LinearLayout(false) {}
  RowLayout(const RowLayout& o) = default;
};

class ColumnLayout : public LinearLayout {
  ENGINE_TYPE(ColumnLayout, "Engine.UI.ColumnLayout", LinearLayout)

 public:
  static void reflect(TypeBuilder<ColumnLayout>& t) { (void)t; }

 public:
  ColumnLayout() : LinearLayout(true) {}
  ColumnLayout(const ColumnLayout& o) = default;
};

}  // namespace engine::ui
