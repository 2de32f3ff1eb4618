/*
 * Scrolls by moving the content's anchored position while the view stays put. Drag, wheel, reveal
 * and inertia all end in moveContent, which limits the shift, converts it to the content's units,
 * updates the canvases and reports the new position; setNormalizedPosition does its own move.
 * Rectangles are compared in screen space, so deltas and velocity_ are in screen units too.
 * dragging_ keeps onLateFrame from coasting while a drag is under way.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/base/math/rect.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/loop/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"

namespace engine::ui {

void ScrollView::reflect(TypeBuilder<ScrollView>& t) {
  t.field("horizontal", &ScrollView::horizontal);
  t.field("vertical", &ScrollView::vertical);
  t.field("inertia", &ScrollView::inertia);
  t.field("decelerationRate", &ScrollView::decelerationRate);
}

// Without a viewport the view is this object's own rectangle.
RectTransform* ScrollView::viewRect() const {
  if (RectTransform* v = viewport.get()) return v;
  return rectOf(sceneObject());
}

namespace {
struct Bounds2 {
  Rect content, view;
};
std::optional<Bounds2> bounds(RectTransform* content, RectTransform* view) {
  if (!content || !view) return std::nullopt;
  return Bounds2{screenRect(*content), screenRect(*view)};
}
}  // namespace

// Gives the part of the hidden length that lies before the view's min edge. Content 300 wide
// starting at -50 under a view of 100 starting at 0 hides 200, so x is 50 / 200 = 0.25. An axis
// with nothing hidden reports 0.
Vec2 ScrollView::normalizedPosition() const {
  auto b = bounds(content.get(), viewRect());
  if (!b) return {};
  Vec2 out;
  float hx = b->content.width - b->view.width, hy = b->content.height - b->view.height;
  out.x = hx > 0 ? std::clamp((b->view.xMin() - b->content.xMin()) / hx, 0.0f, 1.0f) : 0.0f;
  out.y = hy > 0 ? std::clamp((b->view.yMin() - b->content.yMin()) / hy, 0.0f, 1.0f) : 0.0f;
  return out;
}

// The reverse of normalizedPosition: for x = 0.5 with 200 hidden, the content's min edge goes 100
// before the view's. The horizontal and vertical switches are not consulted here, and listeners
// are called even if nothing moved.
void ScrollView::setNormalizedPosition(Vec2 p) {
  auto b = bounds(content.get(), viewRect());
  if (!b) return;
  float hx = std::max(0.0f, b->content.width - b->view.width), hy = std::max(0.0f, b->content.height - b->view.height);
  Vec2 shift{(b->view.xMin() - std::clamp(p.x, 0.0f, 1.0f) * hx) - b->content.xMin(),
             (b->view.yMin() - std::clamp(p.y, 0.0f, 1.0f) * hy) - b->content.yMin()};
  RectTransform* c = content.get();
  // Turns screen units into the content's own: a shift of 30 at scale 2 moves it by 15. A zero
  // scale counts as 1 to avoid dividing by zero.
  float s = std::abs(c->lossyScale().x) > 0 ? c->lossyScale().x : 1.0f;
  c->setAnchoredPosition(c->anchoredPosition() + shift * (1.0f / s));
  Canvas::forceUpdateCanvases();
  valueChanged.invoke(normalizedPosition());
}

// Moves the content by a screen delta, cut to what the edges allow. Listeners hear of it only if
// something moved.
void ScrollView::moveContent(Vec2 screenDelta) {
  RectTransform* c = content.get();
  auto b = bounds(c, viewRect());
  if (!b) return;
  if (!horizontal) screenDelta.x = 0;
  if (!vertical) screenDelta.y = 0;
  // Keep the view inside the content: content.min <= view.min, content.max >= view.max.
  auto clampAxis = [](float d, float cmin, float cmax, float vmin, float vmax) {
    // Also guarantees lo < hi below, which std::clamp relies on.
    if (cmax - cmin <= vmax - vmin) return 0.0f;  // nothing hidden, nothing to scroll
    // Content from -50 to 250 under a view from 0 to 100 may move between -150 and 50.
    float lo = vmax - cmax, hi = vmin - cmin;
    return std::clamp(d, lo, hi);
  };
  Vec2 d{clampAxis(screenDelta.x, b->content.xMin(), b->content.xMax(), b->view.xMin(), b->view.xMax()),
         clampAxis(screenDelta.y, b->content.yMin(), b->content.yMax(), b->view.yMin(), b->view.yMax())};
  // Needed again after clamping: content that already lies outside its range gets a non-zero
  // result even from a zero delta.
  if (!horizontal) d.x = 0;
  if (!vertical) d.y = 0;
  if (d.x == 0 && d.y == 0) return;
  float s = std::abs(c->lossyScale().x) > 0 ? c->lossyScale().x : 1.0f;
  c->setAnchoredPosition(c->anchoredPosition() + d * (1.0f / s));
  Canvas::forceUpdateCanvases();
  valueChanged.invoke(normalizedPosition());
}

// Stops any coasting, so the content does not slide on from an earlier drag.
void ScrollView::onInitializePotentialDrag(PointerData&) { velocity_ = {}; }

void ScrollView::onBeginDrag(PointerData& e) {
  if (e.button != PointerButton::Left) return;
  dragging_ = true;
  lastDragPosition_ = e.pressPosition;  // the content follows the finger from where it went down
}

void ScrollView::onDrag(PointerData& e) {
  if (!dragging_) return;
  Vec2 delta = e.position - lastDragPosition_;
  lastDragPosition_ = e.position;
  moveContent(delta);
  float dt = Time::unscaledDeltaTime();
  // Taken from the raw delta, not the clamped one: 10 units in 0.02 s give 500 per second. A frame
  // without elapsed time keeps the previous velocity.
  if (dt > 0) velocity_ = delta * (1.0f / dt);
}

// Leaves velocity_ as the last drag set it, for onLateFrame to carry on with.
void ScrollView::onEndDrag(PointerData&) { dragging_ = false; }

void ScrollView::onScroll(PointerData& e) {
  // Wheel up moves the content down (shows what is above).
  Vec2 d{e.scrollDelta.x, -e.scrollDelta.y};
  // A view that scrolls only sideways lets an ordinary vertical wheel drive it.
  if (!vertical && horizontal && d.x == 0) d.x = d.y;
  moveContent(d * (scrollSensitivity * 20.0f));
}

// Scrolls by the smallest shift that brings the target into view: a target from 250 to 290 under a
// view from 0 to 200 needs -90. moveContent may still shorten this at the content's edges or drop
// it on a disabled axis.
void ScrollView::reveal(const RectTransform& target) {
  RectTransform* view = viewRect();
  if (!view || !content.get()) return;
  const Rect t = screenRect(target), v = screenRect(*view);
  // Too big to fit: its top (or left) edge wins.
  auto shift = [](float tmin, float tmax, float vmin, float vmax, bool fromTop) {
    if (tmax - tmin > vmax - vmin) return fromTop ? vmax - tmax : vmin - tmin;
    if (tmax > vmax) return vmax - tmax;
    if (tmin < vmin) return vmin - tmin;
    return 0.0f;
  };
  const Vec2 d{shift(t.xMin(), t.xMax(), v.xMin(), v.xMax(), false), shift(t.yMin(), t.yMax(), v.yMin(), v.yMax(), true)};
  if (d.x != 0 || d.y != 0) {
    // Otherwise leftover inertia would carry the target away again.
    velocity_ = {};
    moveContent(d);
  }
}

void ScrollView::onLateFrame() {
  if (followSelection) {
    EventSystem* es = EventSystem::current();
    SceneObject* sel = es ? es->selected() : nullptr;
    // Reacts once per change of selection, so the user can scroll away from the selected element
    // afterwards.
    if (sel != lastSelected_.get()) {
      lastSelected_ = sel;
      RectTransform* c = content.get();
      auto* rt = sel ? rectOf(*sel) : nullptr;
      if (c && rt && rt->isChildOf(*c)) reveal(*rt);
    }
  }
  if (dragging_ || !inertia) {
    if (!inertia) velocity_ = {};
    return;
  }
  float dt = Time::unscaledDeltaTime();
  // Below one unit per second on both axes the movement counts as finished.
  if (dt <= 0 || (std::abs(velocity_.x) < 1 && std::abs(velocity_.y) < 1)) {
    velocity_ = {};
    return;
  }
  // The rate is the share of speed left after one second, whatever the frame rate: 0.25 over half
  // a second leaves a factor of 0.5.
  velocity_ = velocity_ * std::pow(decelerationRate, dt);
  moveContent(velocity_ * dt);
}

}  // namespace engine::ui
