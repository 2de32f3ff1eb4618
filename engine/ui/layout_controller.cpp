/*
 * Keeps a list of the enabled controllers and runs those under a given canvas in depth order. Each
 * round lets controllers fit their own rectangles, then arranges children; groups measure children
 * through preferredSizeOf and write results through placeInParent. The list holds plain pointers,
 * so onEnable and onDisable must stay paired.
 */
#include "engine/ui/layout_controller.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/base/static_reset.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_element.h"

namespace engine::ui {

namespace {

// Created on first use, which also registers, once, the callback that empties the list on a static
// reset.
std::vector<LayoutController*>& controllerList() {
  static std::vector<LayoutController*> list;
  static const bool registered = [] {
    StaticReset::add("engine.ui.LayoutController", [] { list.clear(); });
    return true;
  }();
  (void)registered;
  return list;
}

struct Entry {
  LayoutController* controller;
  int depth;
};

// Reused by every pass; a pass started from inside a pass (a callback) takes its own.
struct PassBuffer {
  std::vector<Entry> entries;
  bool busy = false;
};

// Tolerance for float noise, so that a recomputed but equal value does not count as a change.
bool near(float a, float b) { return std::abs(a - b) < 1e-4f; }

}  // namespace

void LayoutController::onEnable() { controllerList().push_back(this); }

void LayoutController::onDisable() { std::erase(controllerList(), this); }

// Looks at the object's own active flag, not its ancestors'. A disabled LayoutElement cannot
// exclude its object.
bool takesPartInLayout(const RectTransform& rt) {
  const SceneObject& o = rt.sceneObject();
  if (!o.activeSelf()) return false;
  if (auto* e = o.getComponent<LayoutElement>(); e && e->enabled() && e->ignoreLayout) return false;
  return true;
}

// Decides each axis separately: the first enabled controller with a non-negative answer wins, text
// fills what is still open, and a LayoutElement overrides both. A text of 120 by 20 with an
// element width of 80 and no element height gives 80 by 20.
Vec2 preferredSizeOf(const RectTransform& rt) {
  const SceneObject& o = rt.sceneObject();
  const Rect r = rt.rect();
  Vec2 size{r.width, r.height};
  Vec2 asked{-1, -1};
  for (const auto& c : o.components()) {
    if (auto* lc = dynamic_cast<const LayoutController*>(c.get()); lc && lc->enabled()) {
      const Vec2 p = lc->preferredSize();
      if (asked.x < 0 && p.x >= 0) asked.x = p.x;
      if (asked.y < 0 && p.y >= 0) asked.y = p.y;
    }
  }
  if (asked.x < 0 || asked.y < 0)
    if (auto* text = o.getComponent<Text>(); text && text->enabled()) {
      const Vec2 p = text->preferredSize();
      if (asked.x < 0) asked.x = p.x;
      if (asked.y < 0) asked.y = p.y;
    }
  if (auto* e = o.getComponent<LayoutElement>(); e && e->enabled()) {
    if (e->preferredWidth >= 0) asked.x = e->preferredWidth;
    if (e->preferredHeight >= 0) asked.y = e->preferredHeight;
  }
  if (asked.x >= 0) size.x = asked.x;
  if (asked.y >= 0) size.y = asked.y;
  return {std::max(0.0f, size.x), std::max(0.0f, size.y)};
}

// Both anchors go to the parent's top-left corner, so the size delta is the size itself and y runs
// negative downwards. A top left of (10, 20), size 100 by 40 and a centred pivot give the position
// (60, -40).
void placeInParent(RectTransform& rt, Vec2 topLeft, Vec2 size) {
  if (rt.anchorMin() != Vec2{0, 1}) rt.setAnchorMin({0, 1});
  if (rt.anchorMax() != Vec2{0, 1}) rt.setAnchorMax({0, 1});
  const Vec2 pv = rt.pivot();
  const Vec2 pos{topLeft.x + pv.x * size.x, -topLeft.y - (1.0f - pv.y) * size.y};
  const Vec2 sd = rt.sizeDelta();
  if (!near(sd.x, size.x) || !near(sd.y, size.y)) rt.setSizeDelta(size);
  const Vec2 ap = rt.anchoredPosition();
  if (!near(ap.x, pos.x) || !near(ap.y, pos.y)) rt.setAnchoredPosition(pos);
}

void LayoutController::runFor(RectTransform& canvasRoot) {
  auto& list = controllerList();
  if (list.empty()) return;
  // The shared buffer keeps its capacity between passes; a nested pass must not clear entries the
  // outer one is still walking.
  static PassBuffer shared;
  PassBuffer local;
  PassBuffer& buf = shared.busy ? local : shared;
  buf.busy = true;
  buf.entries.clear();
  const Transform* root = &canvasRoot;
  for (LayoutController* c : list) {
    if (!c->isActiveAndEnabled() || !rectOf(c->sceneObject())) continue;
    // Only controllers of this canvas: the root is an ancestor (or the object itself).
    int depth = 0;
    const Transform* t = &c->transform();
    // Ends at null when the controller lies outside this canvas, and it is then skipped.
    for (; t && t != root; t = t->parent()) ++depth;
    if (t == root) buf.entries.push_back({c, depth});
  }
  // By depth, stable without a buffer.
  auto& e = buf.entries;
  // Insertion sort; the strict comparison keeps controllers of equal depth in list order.
  for (std::size_t i = 1; i < e.size(); ++i)
    for (std::size_t j = i; j > 0 && e[j - 1].depth > e[j].depth; --j) std::swap(e[j - 1], e[j]);
  for (int round = 0; round < 2; ++round) {
    bool moved = false;
    // Deepest first, so a parent that fits itself measures children that are already fitted.
    for (std::size_t i = e.size(); i-- > 0;) {
      LayoutController* c = e[i].controller;
      // fitSelf stands on the left of the or, so it still runs after another controller has moved.
      HookCaller::guarded(*c, [&] { moved = c->fitSelf() || moved; });
    }
    // The first round arranges in any case, the second only if its fitting changed a size again.
    if (round == 1 && !moved) break;
    for (const Entry& en : e) HookCaller::guarded(*en.controller, [&] { en.controller->arrangeChildren(); });
  }
  buf.busy = false;
}

}  // namespace engine::ui
