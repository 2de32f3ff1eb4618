/*
 * Lays out a row or a column with one piece of code: vertical_ decides which of x and y is the
 * main axis, and the helpers pick the matching component. preferredSize adds up the children along
 * the main axis and takes the largest across it. arrangeChildren goes over the children twice,
 * first to total sizes and flexible weights, then to place them, and both loops must skip the same
 * children.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>

#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_element.h"

namespace engine::ui {

void LayoutGroup::reflect(TypeBuilder<LayoutGroup>& t) {
  t.field("spacing", &LayoutGroup::spacing);
  t.field("childAlignment", &LayoutGroup::childAlignment);
  t.field("controlChildWidth", &LayoutGroup::controlChildWidth);
  t.field("controlChildHeight", &LayoutGroup::controlChildHeight);
  t.field("expandChildWidth", &LayoutGroup::expandChildWidth);
  t.field("expandChildHeight", &LayoutGroup::expandChildHeight);
}

namespace {

// 0 start (left or top), 0.5 centre, 1 end, per axis.
float alignX(TextAnchor a) {
  // Reads the anchor's value as a grid with three entries per row: value 5 is column 2, row 1, so
  // alignX gives 1 and alignY 0.5.
  const int col = static_cast<int>(a) % 3;
  return col * 0.5f;
}
float alignY(TextAnchor a) {
  const int row = static_cast<int>(a) / 3;
  return row * 0.5f;
}

float axis(Vec2 v, bool vertical) { return vertical ? v.y : v.x; }

// Weight for sharing spare room; without an enabled LayoutElement a child has none and keeps its
// base size.
float flexibleOf(const RectTransform& rt, bool vertical) {
  if (auto* e = rt.sceneObject().getComponent<LayoutElement>(); e && e->enabled())
    return vertical ? e->flexibleHeight : e->flexibleWidth;
  return 0.0f;
}

}  // namespace

// A row of children 50 by 20 and 70 by 30, with spacing 10 and padding 5 on each side, asks for
// 140 by 40. Without children the answer is the padding alone.
Vec2 LinearLayout::preferredSize() const {
  const RectTransform* self = rectOf(sceneObject());
  if (!self) return {-1, -1};
  float main = 0, cross = 0;
  int n = 0;
  for (Transform* ct : transform().children()) {
    auto* rt = rectOf(ct->sceneObject());
    if (!rt || !takesPartInLayout(*rt)) continue;
    const Vec2 p = preferredSizeOf(*rt);
    main += axis(p, vertical_);
    cross = std::max(cross, axis(p, !vertical_));
    ++n;
  }
  if (n > 1) main += spacing * static_cast<float>(n - 1);
  const float padMain = vertical_ ? padding.top + padding.bottom : padding.left + padding.right;
  const float padCross = vertical_ ? padding.left + padding.right : padding.top + padding.bottom;
  main += padMain;
  cross += padCross;
  return vertical_ ? Vec2{cross, main} : Vec2{main, cross};
}

void LinearLayout::arrangeChildren() {
  RectTransform* self = rectOf(sceneObject());
  if (!self) return;
  const Rect r = self->rect();
  const float innerW = std::max(0.0f, r.width - padding.left - padding.right);
  const float innerH = std::max(0.0f, r.height - padding.top - padding.bottom);
  const float innerMain = vertical_ ? innerH : innerW;
  const float innerCross = vertical_ ? innerW : innerH;
  const bool controlMain = vertical_ ? controlChildHeight : controlChildWidth;
  const bool controlCross = vertical_ ? controlChildWidth : controlChildHeight;
  const bool expandMain = vertical_ ? expandChildHeight : expandChildWidth;
  const bool expandCross = vertical_ ? expandChildWidth : expandChildHeight;

  // First the sizes along the main axis and what is left over for flexible children.
  float used = 0, flexTotal = 0;
  int n = 0;
  for (Transform* ct : transform().children()) {
    auto* rt = rectOf(ct->sceneObject());
    if (!rt || !takesPartInLayout(*rt)) continue;
    const Vec2 p = controlMain ? preferredSizeOf(*rt) : rt->rect().size();
    used += axis(p, vertical_);
    // With expand each child weighs 1 and its own flexible value is not read.
    flexTotal += expandMain ? 1.0f : flexibleOf(*rt, vertical_);
    ++n;
  }
  if (n == 0) return;
  used += spacing * static_cast<float>(n - 1);
  // Children that need more than the group has leave no spare room; they keep their sizes and run
  // past the end.
  const float spare = std::max(0.0f, innerMain - used);
  // Sharing resizes children, so it needs control of the main axis.
  const bool shares = controlMain && flexTotal > 0 && spare > 0;
  // Unshared room moves the row by the alignment.
  const float lead = shares ? 0.0f : spare * (vertical_ ? alignY(childAlignment) : alignX(childAlignment));
  const float crossAlign = vertical_ ? alignX(childAlignment) : alignY(childAlignment);

  float at = lead;
  for (Transform* ct : transform().children()) {
    auto* rt = rectOf(ct->sceneObject());
    if (!rt || !takesPartInLayout(*rt)) continue;
    // Measured before this child is placed, so the height of a wrapped text follows from the width
    // it had until now.
    const Vec2 pref = preferredSizeOf(*rt);
    const Vec2 current = rt->rect().size();
    float mainSize = controlMain ? axis(pref, vertical_) : axis(current, vertical_);
    // Spare room is split by weight: 60 units over weights 1 and 2 add 20 and 40. The children
    // then fill the main axis exactly, which is why the lead is 0 in this case.
    if (shares) mainSize += spare * (expandMain ? 1.0f : flexibleOf(*rt, vertical_)) / flexTotal;
    float crossSize = axis(current, !vertical_);
    // Without expand the preferred size is capped, so a controlled child does not exceed the group
    // across the main axis.
    if (controlCross) crossSize = expandCross ? innerCross : std::min(axis(pref, !vertical_), innerCross);
    // Negative when an uncontrolled child is larger than the group: 120 in 100, centred, starts at
    // -10 and overhangs both sides equally.
    const float crossAt = (innerCross - crossSize) * crossAlign;
    const Vec2 topLeft = vertical_ ? Vec2{padding.left + crossAt, padding.top + at}
                                   : Vec2{padding.left + at, padding.top + crossAt};
    placeInParent(*rt, topLeft, vertical_ ? Vec2{crossSize, mainSize} : Vec2{mainSize, crossSize});
    at += mainSize + spacing;
  }
}

}  // namespace engine::ui
