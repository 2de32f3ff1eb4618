/*
 * Turns polled mouse and touch state into UI events, once per update. An update runs the feeder,
 * brings the canvases up to date, then for each pointer casts into the canvas draw lists, moves
 * the hover, handles press and release, and handles dragging; clearing the one-frame input comes
 * last. Each pointer keeps its PointerData between updates under its id: -1, -2 and -3 for the
 * mouse buttons, the touch's own id for a finger. Enabled systems share one list and one
 * PointerInput.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/base/static_reset.h"
#include "engine/core/enable_version.h"
#include "engine/core/hierarchy_version.h"
#include "engine/core/scene_object.h"
#include "engine/loop/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_change_counts.h"

namespace engine::ui {

namespace {

// The reset hook is registered on the first call only, by the initialiser of a static. Its lambda
// needs no capture because the list is static too.
std::vector<EventSystem*>& systems() {
  static std::vector<EventSystem*> list;
  static const bool registered = [] {
    StaticReset::add("engine.ui.EventSystem", [] {
      list.clear();
      PointerInput::reset();
    });
    return true;
  }();
  (void)registered;
  return list;
}

PointerInput& pointerState() {
  static PointerInput p;
  return p;
}

// The object followed by its ancestors, innermost first. Null gives an empty chain, which lets
// updateHover treat "over nothing" like any other target.
std::vector<SceneObject*> chainOf(SceneObject* o) {
  std::vector<SceneObject*> out;
  for (; o; o = o->transform().parent() ? &o->transform().parent()->sceneObject() : nullptr) out.push_back(o);
  return out;
}

bool contains(const std::vector<SceneObject*>& v, SceneObject* o) { return std::find(v.begin(), v.end(), o) != v.end(); }

}  // namespace

// --- PointerInput ---

PointerInput& PointerInput::current() { return pointerState(); }

// Also drops the feeder, so it has to be set again after a reset.
void PointerInput::reset() { pointerState() = PointerInput(); }

// Only a change from up to down counts as a press, so a repeated down report adds none. The press
// flag outlives a release and lasts until endFrame.
void PointerInput::mouseButton(int button, bool down) {
  if (button < 0 || button >= 3) return;
  if (down && !mouseHeld[button]) mousePressedSinceUpdate[button] = true;
  mouseHeld[button] = down;
}

void PointerInput::touchBegin(int id, Vec2 p) {
  // An id that begins again replaces its old entry, so it is not handled twice in one update.
  std::erase_if(touches, [id](const TouchPoint& t) { return t.id == id; });
  touches.push_back({id, p, TouchPhase::Began});
}

void PointerInput::touchMove(int id, Vec2 p) {
  for (auto& t : touches)
    if (t.id == id) {
      t.position = p;
      // A touch that moves before its first update stays Began; otherwise process() would miss the
      // press.
      if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
    }
}

void PointerInput::touchEnd(int id) {
  for (auto& t : touches)
    if (t.id == id) t.phase = TouchPhase::Ended;
}

void PointerInput::endFrame() {
  scrollDelta = {};
  mousePressedSinceUpdate = {};
  // Ended touches stay listed until here because process() needs their phase to send the release.
  std::erase_if(touches, [](const TouchPoint& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (auto& t : touches) t.phase = TouchPhase::Stationary;
}

// --- EventSystem ---

void EventSystem::reflect(TypeBuilder<EventSystem>& t) {
  t.executionOrder(-1000);
  t.field("dragThreshold", &EventSystem::dragThreshold);
}

// The last enabled system wins; when it is disabled, the one enabled before it takes over.
EventSystem* EventSystem::current() {
  auto& s = systems();
  return s.empty() ? nullptr : s.back();
}

void EventSystem::onEnable() { systems().push_back(this); }

void EventSystem::onDisable() {
  // Leaves the list first, so handlers called below no longer get this system from current().
  std::erase(systems(), this);
  // Hovered objects hear an exit, pressed ones a release, so nothing stays stuck.
  for (auto& [id, p] : pointers_) {
    if (SceneObject* press = p.pointerPress.get()) executeEvent(press, p, UiEventKind::PointerUp);
    if (p.dragging)
      if (SceneObject* d = p.pointerDrag.get()) executeEvent(d, p, UiEventKind::EndDrag);
    updateHover(p, nullptr);
  }
  pointers_.clear();
  // With the held state forgotten, a button still down when the system is enabled again counts as
  // a new press.
  prevHeld_ = {};
}

void EventSystem::setSelected(SceneObject* obj) {
  if (selecting_) return;  // a select handler selecting again would recurse
  if (obj == selected_.get()) return;
  selecting_ = true;
  BaseEventData data;
  if (SceneObject* old = selected_.get()) executeEvent(old, data, UiEventKind::Deselect);
  // Changed between the two events: a Deselect handler still reads the old object from selected(),
  // a Select handler the new one.
  selected_ = obj;
  if (obj) executeEvent(obj, data, UiEventKind::Select);
  selecting_ = false;
}

void EventSystem::raycastAll(const PointerData& data, std::vector<RaycastResult>& results) const {
  results.clear();
  for (Canvas* c : Canvas::all()) {
    if (!c->isRootCanvas() || !c->isActiveAndEnabled()) continue;
    const auto& list = c->drawList();
    for (std::size_t i = 0; i < list.size(); ++i) {
      const auto& item = list[i];
      Graphic* g = item.graphic;
      if (!item.blocksPointer || !g->pointerTarget || !g->isActiveAndEnabled()) continue;
      // The clip's edges count as inside.
      if (item.clip && (data.position.x < item.clip->xMin() || data.position.x > item.clip->xMax() ||
                        data.position.y < item.clip->yMin() || data.position.y > item.clip->yMax()))
        continue;
      if (!g->hitTest(data.position)) continue;
      RaycastResult r;
      r.object = &g->sceneObject();
      r.graphic = g;
      // The place in the draw list serves as depth: hits at 2 and 7 of one canvas come out as 7,
      // 2. The canvas's sortingOrder outranks it.
      r.depth = static_cast<int>(i);
      r.sortingOrder = c->sortingOrder;
      r.screenPosition = data.position;
      results.push_back(std::move(r));
    }
  }
  // Topmost first, canvas order among equals. A stable insertion sort: std::stable_sort takes a
  // buffer from the heap, and a pointer rarely hits more than a few graphics.
  auto above = [](const RaycastResult& a, const RaycastResult& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    return a.depth > b.depth;
  };
  for (std::size_t i = 1; i < results.size(); ++i)
    for (std::size_t j = i; j > 0 && above(results[j], results[j - 1]); --j) std::swap(results[j - 1], results[j]);
}

// Looks the pointer up without creating it, so an unknown id, or a touch that has ended, gives
// false.
bool EventSystem::isPointerOverUi(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() && it->second.pointerEnter.alive();
}

// Creates the pointer on first use. References into a std::map survive later insertions, so
// process() can hold the left button's data while it asks for the others.
PointerData& EventSystem::pointer(int id) {
  auto [it, fresh] = pointers_.try_emplace(id);
  if (fresh) it->second.pointerId = id;
  return it->second;
}

// Only the difference between the two ancestor chains hears events. Moving from one button to its
// sibling sends an exit to the first and an enter to the second, while their common parent hears
// nothing. Exits run from the inside out, enters from the outside in.
void EventSystem::updateHover(PointerData& p, SceneObject* hit) {
  SceneObject* old = p.pointerEnter.get();
  if (old == hit) return;
  auto oldChain = chainOf(old);
  auto newChain = chainOf(hit);
  for (SceneObject* o : oldChain)
    if (!contains(newChain, o)) executeEvent(o, p, UiEventKind::PointerExit);
  p.pointerEnter = hit;
  p.hovered.clear();
  for (auto it = newChain.rbegin(); it != newChain.rend(); ++it)
    if (!contains(oldChain, *it)) executeEvent(*it, p, UiEventKind::PointerEnter);
  for (SceneObject* o : newChain) p.hovered.emplace_back(o);
}

// Both flags can be set in one update, for a click that began and ended since the last one; the
// press part then runs before the release part.
void EventSystem::processPress(PointerData& p, bool pressed, bool released) {
  SceneObject* hit = p.currentRaycast.object.get();
  if (pressed) {
    p.eligibleForClick = true;
    p.delta = {};
    p.dragging = false;
    p.used = false;
    p.pressPosition = p.position;
    p.pressRaycast = p.currentRaycast;
    // A press elsewhere ends the selection unless it lands on the selected object itself.
    if (eventHandlerFor(hit, UiEventKind::Select) != selected_.get()) setSelected(nullptr);
    SceneObject* press = executeHierarchy(hit, p, UiEventKind::PointerDown);
    SceneObject* click = eventHandlerFor(hit, UiEventKind::PointerClick);
    // An object that handles clicks but not PointerDown still becomes the pressed object.
    if (!press) press = click;
    double now = Time::unscaledTime();
    if (press && press == p.pointerPress.getUnchecked() && now - p.clickTime < clickInterval)
      ++p.clickCount;
    else
      p.clickCount = 1;
    p.clickTime = now;
    p.pointerPress = press;
    p.pointerClick = click;
    p.rawPointerPress = hit;
    // The drag target is looked up apart from the press target, so pressing one object can drag
    // another.
    p.pointerDrag = eventHandlerFor(hit, UiEventKind::Drag);
    if (SceneObject* d = p.pointerDrag.get()) executeEvent(d, p, UiEventKind::InitializePotentialDrag);
  }
  if (released) {
    if (SceneObject* press = p.pointerPress.get()) executeEvent(press, p, UiEventKind::PointerUp);
    // A click needs the same click handler under the pointer at release as at press. Sliding off a
    // button and letting go therefore clicks nothing.
    SceneObject* clickNow = eventHandlerFor(hit, UiEventKind::PointerClick);
    if (SceneObject* click = p.pointerClick.get(); click && click == clickNow && p.eligibleForClick)
      executeEvent(click, p, UiEventKind::PointerClick);
    else if (p.dragging)
      executeHierarchy(hit, p, UiEventKind::Drop);
    // EndDrag follows Drop, so a Drop handler still sees the drag as running and its target set.
    if (p.dragging)
      if (SceneObject* d = p.pointerDrag.get()) executeEvent(d, p, UiEventKind::EndDrag);
    p.eligibleForClick = false;
    p.dragging = false;
    p.pointerPress = nullptr;
    p.pointerClick = nullptr;
    p.rawPointerPress = nullptr;
    p.pointerDrag = nullptr;
  }
}

void EventSystem::processDrag(PointerData& p) {
  SceneObject* d = p.pointerDrag.get();
  if (!d) return;
  if (!p.dragging) {
    Vec2 moved = p.position - p.pressPosition;
    // Measured from the press position, not from the last update, so slow movement adds up. With a
    // threshold of 10, an offset of (6, 8) has length 10 and starts the drag.
    if (moved.magnitude() < dragThreshold) return;
    executeEvent(d, p, UiEventKind::BeginDrag);
    p.dragging = true;
  }
  // A pointer held still sends no Drag events.
  if (p.delta.x != 0 || p.delta.y != 0) {
    // Dragging cancels the pending press and click.
    if (SceneObject* press = p.pointerPress.get(); press && press != d) {
      executeEvent(press, p, UiEventKind::PointerUp);
      // Cleared so that the release does not send this object a second PointerUp.
      p.pointerPress = nullptr;
    }
    p.eligibleForClick = false;
    executeEvent(d, p, UiEventKind::Drag);
  }
}

// The result points into this system's own buffer, which the next mouse move overwrites; it is not
// for keeping.
const std::vector<RaycastResult>* EventSystem::mouseHitsAt(Vec2 position) const {
  const MouseHits& m = mouseHits_;
  const bool fresh = m.frame == Time::frameCount() && m.position.x == position.x && m.position.y == position.y &&
                     m.layouts == canvasLayoutCount() &&
                     m.hierarchy == HierarchyVersion::current() && m.enables == EnableVersion::current() &&
                     m.events == executedEventCount();
  return fresh ? &m.hits : nullptr;
}

void EventSystem::processMove(PointerData& p) {
  const bool mouse = p.pointerId == -1;
  // The mouse has its own buffer because mouseHitsAt hands it out later. Touches share a scratch
  // buffer that is emptied after use.
  std::vector<RaycastResult>& hits = mouse ? mouseHits_.hits : moveHits_;
  raycastAll(p, hits);
  p.currentRaycast = hits.empty() ? RaycastResult{} : hits.front();
  if (mouse) {
    mouseHits_.position = p.position;
    mouseHits_.frame = Time::frameCount();
    mouseHits_.layouts = canvasLayoutCount();
    mouseHits_.hierarchy = HierarchyVersion::current();
    mouseHits_.enables = EnableVersion::current();
    // Stamped before updateHover, so enter or exit handlers run below already make these hits
    // stale.
    mouseHits_.events = executedEventCount();
  } else {
    hits.clear();
  }
  updateHover(p, p.currentRaycast.object.get());
}

void EventSystem::onFrame() { process(); }

void EventSystem::process() {
  PointerInput& in = PointerInput::current();
  if (in.feeder) in.feeder(in);
  // Must come before the casts, which read the canvases' draw lists.
  Canvas::forceUpdateCanvases();

  if (in.mousePresent) {
    static const PointerButton kButtons[3] = {PointerButton::Left, PointerButton::Right, PointerButton::Middle};
    PointerData& left = pointer(-1);
    Vec2 prevPos = left.position;
    for (int b = 0; b < 3; ++b) {
      PointerData& p = pointer(-1 - b);
      p.button = kButtons[b];
      // Taken before the position is overwritten, since it is the step from the last update.
      p.delta = in.mousePosition - p.position;
      p.position = in.mousePosition;
      p.scrollDelta = b == 0 ? in.scrollDelta : Vec2{};
    }
    (void)prevPos;
    processMove(left);
    for (int b = 0; b < 3; ++b) {
      PointerData& p = pointer(-1 - b);
      // Only the left pointer casts and sends hover events; the others copy its result, so one
      // mouse move does not send each enter three times.
      if (b > 0) {
        p.currentRaycast = left.currentRaycast;
        p.pointerEnter = left.pointerEnter;
      }
      const bool held = in.mouseHeld[b];
      // For a quick click held is false but the flag is true, so pressed and released both come
      // out true and the click is not lost.
      const bool pressed = (held && !prevHeld_[b]) || in.mousePressedSinceUpdate[b];
      const bool released = !held && (prevHeld_[b] || in.mousePressedSinceUpdate[b]);
      processPress(p, pressed, released);
      // Runs after processPress, which sets the drag target and the press position.
      if (held) processDrag(p);
      prevHeld_[b] = held;
    }
    if (left.scrollDelta.x != 0 || left.scrollDelta.y != 0)
      executeHierarchy(left.currentRaycast.object.get(), left, UiEventKind::Scroll);
  }

  for (const TouchPoint& t : in.touches) {
    PointerData& p = pointer(t.id);
    p.button = PointerButton::Left;
    bool began = t.phase == TouchPhase::Began;
    bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    // A new touch has no earlier position to measure from.
    p.delta = began ? Vec2{} : t.position - p.position;
    p.position = t.position;
    processMove(p);
    processPress(p, began, ended);
    if (!ended) processDrag(p);
    if (ended) {
      // A lifted finger hovers over nothing, so exits follow its release events. Erasing the entry
      // lets a later touch with the same id start fresh.
      updateHover(p, nullptr);
      pointers_.erase(t.id);
    }
  }
  in.endFrame();
}

}  // namespace engine::ui
