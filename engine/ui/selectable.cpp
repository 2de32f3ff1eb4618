/*
 * Drives the controls from event system calls. The base keeps hover, press and selection flags,
 * reduces them to one state and tints a graphic with that state's colour; handlers set a flag
 * first and refresh the tint after. Enabling and disabling maintain a shared list of live
 * controls, which directional navigation searches for a neighbour and toggle groups search for
 * members. Toggles and sliders funnel input into one setter that raises valueChanged only on a
 * real change.
 */
#include "engine/ui/selectable.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/static_reset.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/loop/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

namespace {

// The reset hook is registered once, on the first call. It empties the list rather than replacing
// it, so references handed out by all() stay valid.
std::vector<Selectable*>& selectableList() {
  static std::vector<Selectable*> list;
  static const bool registered = [] {
    StaticReset::add("engine.ui.Selectable", [] { list.clear(); });
    return true;
  }();
  (void)registered;
  return list;
}

Vec2 centreOf(const Component& c) {
  if (auto* rt = rectOf(c.sceneObject())) return screenRect(*rt).center();
  Vec3 p = c.transform().position();
  return {p.x, p.y};
}

}  // namespace

// --- Selectable ---

void Selectable::reflect(TypeBuilder<Selectable>& t) {
  t.property("interactable", &Selectable::interactable, &Selectable::setInteractable);
  t.field("tintTransition", &Selectable::tintTransition);
}

// Copies the settings only: hover, press and selection start false in the copy, and listeners of
// selected and deselected stay with the source.
Selectable::Selectable(const Selectable& o)
    : HostBehaviour(o),
      navigation(o.navigation),
      colors(o.colors),
      tintTransition(o.tintTransition),
      targetGraphic(o.targetGraphic),
      interactable_(o.interactable_) {}

const std::vector<Selectable*>& Selectable::all() { return selectableList(); }

void Selectable::onEnable() {
  selectableList().push_back(this);
  if (!targetGraphic.isSet())
    if (auto* g = getComponent<Graphic>()) targetGraphic = g;
  applyTint();
}

// Drops the pointer flags so that an old hover or press does not tint the control when it is
// enabled again. The event system's selection is cleared only if it is still this object.
void Selectable::onDisable() {
  std::erase(selectableList(), this);
  hovered_ = pressed_ = false;
  if (hasSelection_)
    if (auto* es = EventSystem::current(); es && es->selected() == &sceneObject()) es->setSelected(nullptr);
  hasSelection_ = false;
  applyTint();
}

void Selectable::setInteractable(bool v) {
  interactable_ = v;
  applyTint();
}

// Walks from this object up to the root. Any enabled group with interactable off refuses;
// ignoreParents ends the walk only after its own object, so that object's other groups still
// count.
bool Selectable::isInteractable() const {
  if (!interactable_) return false;
  for (const Transform* t = &transform(); t; t = t->parent()) {
    bool stop = false;
    for (auto* g : t->sceneObject().getComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!g->interactable) return false;
      if (g->ignoreParents) stop = true;
    }
    if (stop) break;
  }
  return true;
}

// The order is the priority. Pressed comes before Selected because a left press normally selects
// the control too, and the pressed colour would otherwise stay hidden.
SelectionState Selectable::state() const {
  if (!isInteractable()) return SelectionState::Disabled;
  if (pressed_) return SelectionState::Pressed;
  if (hasSelection_) return SelectionState::Selected;
  if (hovered_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::applyTint() {
  if (!tintTransition) return;
  Graphic* g = targetGraphic.get();
  if (!g) return;
  Color c = colors.normal;
  switch (state()) {
    case SelectionState::Normal: c = colors.normal; break;
    case SelectionState::Highlighted: c = colors.highlighted; break;
    case SelectionState::Pressed: c = colors.pressed; break;
    case SelectionState::Selected: c = colors.selected; break;
    case SelectionState::Disabled: c = colors.disabled; break;
  }
  g->tint = c * colors.colorMultiplier;
}

// Scores each candidate by dot / distance², which favours near controls and those close to the
// direction; those behind or exactly beside are skipped. Going right, an offset of (100, 0) scores
// 100 / 10000 = 0.01 and (40, 30) scores 40 / 2500 = 0.016, so the nearer one wins although it is
// off axis. On a tie the one enabled first stays.
Selectable* Selectable::findSelectable(Vec2 dir) const {
  float len = dir.magnitude();
  if (len <= 0) return nullptr;
  dir = dir * (1.0f / len);
  Vec2 from = centreOf(*this);
  Selectable* best = nullptr;
  float bestScore = -std::numeric_limits<float>::infinity();
  for (Selectable* s : selectableList()) {
    if (s == this || !s->isInteractable() || s->navigation.mode == NavigationMode::Off) continue;
    Vec2 v = centreOf(*s) - from;
    float d2 = v.x * v.x + v.y * v.y;
    float dot = v.x * dir.x + v.y * dir.y;
    if (dot <= 0 || d2 <= 0) continue;
    float score = dot / d2;
    if (score > bestScore) {
      bestScore = score;
      best = s;
    }
  }
  return best;
}

namespace {
// `horizontal` tells which axis `dir` lies on, so RowOnly answers left and right and ColumnOnly up
// and down. Links uses the assigned link alone and never falls back to a search.
Selectable* viaLinks(const Selectable& s, const Ref<Selectable>& link, Vec2 dir, bool horizontal) {
  switch (s.navigation.mode) {
    case NavigationMode::Off: return nullptr;
    case NavigationMode::Links: return link.get();
    case NavigationMode::RowOnly: return horizontal ? s.findSelectable(dir) : nullptr;
    case NavigationMode::ColumnOnly: return horizontal ? nullptr : s.findSelectable(dir);
    case NavigationMode::Auto: return s.findSelectable(dir);
  }
  return nullptr;
}
}  // namespace

Selectable* Selectable::findSelectableOnUp() const { return viaLinks(*this, navigation.selectOnUp, {0, 1}, false); }
Selectable* Selectable::findSelectableOnDown() const { return viaLinks(*this, navigation.selectOnDown, {0, -1}, false); }
Selectable* Selectable::findSelectableOnLeft() const { return viaLinks(*this, navigation.selectOnLeft, {-1, 0}, true); }
Selectable* Selectable::findSelectableOnRight() const { return viaLinks(*this, navigation.selectOnRight, {1, 0}, true); }

void Selectable::select() {
  if (auto* es = EventSystem::current()) es->setSelected(&sceneObject());
}

void Selectable::onPointerEnter(PointerData&) {
  hovered_ = true;
  applyTint();
}
void Selectable::onPointerExit(PointerData&) {
  hovered_ = false;
  applyTint();
}
void Selectable::onPointerDown(PointerData& e) {
  if (e.button != PointerButton::Left) return;
  if (isInteractable() && navigation.mode != NavigationMode::Off) select();
  // Set even when the control is not interactable; state() tests that first and still reports
  // Disabled.
  pressed_ = true;
  applyTint();
}
void Selectable::onPointerUp(PointerData& e) {
  if (e.button != PointerButton::Left) return;
  pressed_ = false;
  applyTint();
}
void Selectable::onSelect(BaseEventData&) {
  hasSelection_ = true;
  applyTint();
  selected.invoke();
}
void Selectable::onDeselect(BaseEventData&) {
  hasSelection_ = false;
  applyTint();
  deselected.invoke();
}
void Selectable::onMove(AxisEventData& e) {
  Selectable* next = nullptr;
  switch (e.moveDir) {
    case MoveDirection::Up: next = findSelectableOnUp(); break;
    case MoveDirection::Down: next = findSelectableOnDown(); break;
    case MoveDirection::Left: next = findSelectableOnLeft(); break;
    case MoveDirection::Right: next = findSelectableOnRight(); break;
    case MoveDirection::None: break;
  }
  // At the edge, with no neighbour found, the event stays unused.
  if (next) {
    next->select();
    e.use();
  }
}

// --- Button ---

void Button::press() {
  if (!isActiveAndEnabled() || !isInteractable()) return;
  clicked.invoke();
}
void Button::onPointerClick(PointerData& e) {
  if (e.button == PointerButton::Left) press();
}
void Button::onSubmit(BaseEventData&) { press(); }

// --- Toggle ---

void ToggleGroup::reflect(TypeBuilder<ToggleGroup>& t) { t.field("allowSwitchOff", &ToggleGroup::allowSwitchOff); }

// Only enabled toggles are in the shared list, so a disabled one does not count as a member. The
// result is a separate vector, which lets listeners enable or disable controls while
// notifyToggleOn walks it.
std::vector<Toggle*> ToggleGroup::members() const {
  std::vector<Toggle*> out;
  for (Selectable* s : Selectable::all())
    if (auto* t = dynamic_cast<Toggle*>(s); t && t->group.get() == this) out.push_back(t);
  return out;
}

void ToggleGroup::notifyToggleOn(Toggle& on) {
  for (Toggle* t : members())
    if (t != &on && t->isOn()) t->setIsOn(false);
}

bool ToggleGroup::anyTogglesOn() const {
  auto m = members();
  return std::any_of(m.begin(), m.end(), [](Toggle* t) { return t->isOn(); });
}

void Toggle::reflect(TypeBuilder<Toggle>& t) {
  t.property("isOn", &Toggle::isOn, [](Toggle& self, bool v) { self.setIsOn(v); });
}

// on_ is stored before the group is told. The others then get setIsOn(false), which does not call
// the group again, so the chain ends after one step. Their valueChanged comes before this toggle's
// own, and is raised even when `notify` is false here.
void Toggle::setIsOn(bool on, bool notify) {
  if (on_ == on) return;
  on_ = on;
  if (Graphic* g = graphic.get()) g->setEnabled(on);
  if (on)
    if (ToggleGroup* gr = group.get()) gr->notifyToggleOn(*this);
  if (notify) valueChanged.invoke(on_);
}

void Toggle::flip() {
  if (!isActiveAndEnabled() || !isInteractable()) return;
  // In a group that forbids it, the last toggle on cannot be switched off.
  if (on_)
    if (ToggleGroup* gr = group.get(); gr && !gr->allowSwitchOff) return;
  setIsOn(!on_);
}

void Toggle::onPointerClick(PointerData& e) {
  if (e.button == PointerButton::Left) flip();
}
void Toggle::onSubmit(BaseEventData&) { flip(); }

// --- Slider ---

void Slider::reflect(TypeBuilder<Slider>& t) {
  t.property("value", &Slider::value, [](Slider& s, float v) { s.setValue(v); });
  t.property("minValue", &Slider::minValue);
  t.property("maxValue", &Slider::maxValue);
  t.property("integerSteps", &Slider::integerSteps, &Slider::setIntegerSteps);
}

// Swaps a reversed pair because std::clamp needs lo <= hi, then applies the value again: 5 under a
// new range of 0 to 3 becomes 3 and raises valueChanged.
void Slider::setRange(float lo, float hi) {
  if (hi < lo) std::swap(lo, hi);
  minValue_ = lo;
  maxValue_ = hi;
  setValue(value_);
}

void Slider::setIntegerSteps(bool v) {
  integerSteps_ = v;
  setValue(value_);
}

// NaN is refused because std::clamp needs values that can be ordered. The second clamp serves
// bounds that are not whole: with a maximum of 2.6, 2.6 rounds to 3 and comes back to 2.6.
void Slider::setValue(float v, bool notify) {
  if (std::isnan(v)) return;
  v = std::clamp(v, minValue_, maxValue_);
  if (integerSteps_) v = std::round(v);
  v = std::clamp(v, minValue_, maxValue_);
  // An unchanged value can still need a redraw: value 1 moves from the end to the middle when the
  // range grows from 0..1 to 0..2.
  if (v == value_) {
    updateVisuals();
    return;
  }
  value_ = v;
  updateVisuals();
  if (notify) valueChanged.invoke(value_);
}

float Slider::normalizedValue() const {
  return maxValue_ > minValue_ ? (value_ - minValue_) / (maxValue_ - minValue_) : 0.0f;
}

void Slider::setNormalizedValue(float t) { setValue(minValue_ + (maxValue_ - minValue_) * std::clamp(t, 0.0f, 1.0f)); }

// A pointer outside the rectangle gives t below 0 or above 1, which setNormalizedValue clamps.
// With a width of 200 starting at x = 100, x = 150 gives 0.25 left to right and 0.75 right to
// left.
void Slider::fromPointer(Vec2 p) {
  auto* rt = rectOf(sceneObject());
  if (!rt || !isInteractable()) return;
  Rect r = screenRect(*rt);
  float t = 0;
  switch (direction) {
    case SliderDirection::LeftToRight: t = r.width > 0 ? (p.x - r.xMin()) / r.width : 0; break;
    case SliderDirection::RightToLeft: t = r.width > 0 ? (r.xMax() - p.x) / r.width : 0; break;
    case SliderDirection::BottomToTop: t = r.height > 0 ? (p.y - r.yMin()) / r.height : 0; break;
    case SliderDirection::TopToBottom: t = r.height > 0 ? (r.yMax() - p.y) / r.height : 0; break;
  }
  setNormalizedValue(t);
}

void Slider::updateVisuals() {
  float t = normalizedValue();
  bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  int axis = horizontal ? 0 : 1;
  auto setAxis = [axis](Vec2 v, float x) {
    (axis == 0 ? v.x : v.y) = x;
    return v;
  };
  if (RectTransform* f = fillRect.get()) {
    Vec2 mn = f->anchorMin(), mx = f->anchorMax();
    f->setAnchorMin(setAxis(mn, reversed ? 1 - t : 0));
    f->setAnchorMax(setAxis(mx, reversed ? 1 : t));
  }
  if (RectTransform* h = handleRect.get()) {
    float a = reversed ? 1 - t : t;
    h->setAnchorMin(setAxis(h->anchorMin(), a));
    h->setAnchorMax(setAxis(h->anchorMax(), a));
  }
}

void Slider::onPointerDown(PointerData& e) {
  Selectable::onPointerDown(e);
  if (e.button == PointerButton::Left) fromPointer(e.position);
}
void Slider::onDrag(PointerData& e) {
  if (e.button == PointerButton::Left) fromPointer(e.position);
}
void Slider::onInitializePotentialDrag(PointerData& e) { e.dragging = false; }

}  // namespace engine::ui
