// Base of the components that size or place rectangles (layout groups, content fitting), and
// the pass that runs them for one canvas before it is drawn. preferredSizeOf answers what an
// element asks for: its LayoutElement's values, else its group's or its text's, else its
// rectangle as it stands.
#pragma once
#include "engine/base/math/vec2.h"
#include "engine/core/host_behaviour.h"

namespace engine {
class RectTransform;
}

namespace engine::ui {

class LayoutController : public HostBehaviour {
  ENGINE_TYPE(LayoutController, "Engine.UI.LayoutController", HostBehaviour)

 public:
  static void reflect(TypeBuilder<LayoutController>& t) { t.notAddable(); }

 public:
  LayoutController() = default;
  LayoutController(const LayoutController& o) : HostBehaviour(o) {}

  // Sizes this object's own rectangle (content fitting); true when it changed.
  virtual bool fitSelf() { return false; }
  // Places and sizes the children (layout groups).
  virtual void arrangeChildren() {}
  // What this controller asks for its own object; negative on an axis it does not decide.
  [[nodiscard]] virtual Vec2 preferredSize() const { return {-1, -1}; }

  // Runs every enabled controller below `canvasRoot` (a root canvas's rectangle): fitting
  // deepest first, then arranging from the top; a second round when fitting moved a size
  // (a wrapped text whose width the group set). Allocates nothing in steady state.
  static void runFor(RectTransform& canvasRoot);

 protected:
  void onEnable() override;
  void onDisable() override;
};

// The element's preferred size in its parent's units (see above); never negative.
[[nodiscard]] Vec2 preferredSizeOf(const RectTransform& rt);
// Whether a group counts the element: active, with a rectangle, not marked to be ignored.
[[nodiscard]] bool takesPartInLayout(const RectTransform& rt);
// Places `rt` with its top-left corner at `topLeft` (offset right and down from the parent's
// top-left corner) with `size`; touches nothing that already has its value.
void placeInParent(RectTransform& rt, Vec2 topLeft, Vec2 size);

}  // namespace engine::ui
