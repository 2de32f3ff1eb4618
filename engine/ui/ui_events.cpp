/*
 * Finds the components of an object that react to an event kind and calls them. One switch serves
 * as both test and call: with null data it only asks whether a component has the handler, with
 * real data it invokes it. Sending to one object first collects the matching components, then
 * calls them; the search for a handler climbs the parents with the same test, and hierarchy
 * sending joins the two.
 */
#include "engine/ui/ui_events.h"

#include "engine/core/behaviour.h"
#include "engine/core/component_cast.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_change_counts.h"

namespace engine::ui {

namespace {

// H is an interface unrelated to Component, so a failed cast simply means that this component does
// not react to the kind.
template <class H>
bool callIf(Component& c, const std::function<void(H&)>& fn) {
  auto* h = componentCast<H>(&c);
  if (!h) return false;
  HookCaller::guarded(c, [&] { fn(*h); });
  return true;
}

// Calls (or only tests for, when call is false) the handler of `kind` on one component.
bool dispatch(Component& c, BaseEventData* data, UiEventKind kind) {
  // The downcast is unchecked and runs only when a pointer handler is called. Pointer kinds
  // therefore need a PointerData and Move an AxisEventData; Select, Deselect, Submit and Cancel
  // take the base type.
  auto pd = [&]() -> PointerData& { return static_cast<PointerData&>(*data); };
  switch (kind) {
    case UiEventKind::PointerEnter:
      if (!data) return componentCast<UiPointerEnterHandler>(&c);
      return callIf<UiPointerEnterHandler>(c, [&](auto& h) { h.onPointerEnter(pd()); });
    case UiEventKind::PointerExit:
      if (!data) return componentCast<UiPointerExitHandler>(&c);
      return callIf<UiPointerExitHandler>(c, [&](auto& h) { h.onPointerExit(pd()); });
    case UiEventKind::PointerDown:
      if (!data) return componentCast<UiPointerDownHandler>(&c);
      return callIf<UiPointerDownHandler>(c, [&](auto& h) { h.onPointerDown(pd()); });
    case UiEventKind::PointerUp:
      if (!data) return componentCast<UiPointerUpHandler>(&c);
      return callIf<UiPointerUpHandler>(c, [&](auto& h) { h.onPointerUp(pd()); });
    case UiEventKind::PointerClick:
      if (!data) return componentCast<UiPointerClickHandler>(&c);
      return callIf<UiPointerClickHandler>(c, [&](auto& h) { h.onPointerClick(pd()); });
    case UiEventKind::InitializePotentialDrag:
      if (!data) return componentCast<UiInitializePotentialDragHandler>(&c);
      return callIf<UiInitializePotentialDragHandler>(c, [&](auto& h) { h.onInitializePotentialDrag(pd()); });
    case UiEventKind::BeginDrag:
      if (!data) return componentCast<UiBeginDragHandler>(&c);
      return callIf<UiBeginDragHandler>(c, [&](auto& h) { h.onBeginDrag(pd()); });
    case UiEventKind::Drag:
      if (!data) return componentCast<UiDragHandler>(&c);
      return callIf<UiDragHandler>(c, [&](auto& h) { h.onDrag(pd()); });
    case UiEventKind::EndDrag:
      if (!data) return componentCast<UiEndDragHandler>(&c);
      return callIf<UiEndDragHandler>(c, [&](auto& h) { h.onEndDrag(pd()); });
    case UiEventKind::Drop:
      if (!data) return componentCast<UiDropHandler>(&c);
      return callIf<UiDropHandler>(c, [&](auto& h) { h.onDrop(pd()); });
    case UiEventKind::Scroll:
      if (!data) return componentCast<UiScrollHandler>(&c);
      return callIf<UiScrollHandler>(c, [&](auto& h) { h.onScroll(pd()); });
    case UiEventKind::Select:
      if (!data) return componentCast<UiSelectHandler>(&c);
      return callIf<UiSelectHandler>(c, [&](auto& h) { h.onSelect(*data); });
    case UiEventKind::Deselect:
      if (!data) return componentCast<UiDeselectHandler>(&c);
      return callIf<UiDeselectHandler>(c, [&](auto& h) { h.onDeselect(*data); });
    case UiEventKind::Move:
      if (!data) return componentCast<UiMoveHandler>(&c);
      return callIf<UiMoveHandler>(c, [&](auto& h) { h.onMove(static_cast<AxisEventData&>(*data)); });
    case UiEventKind::Submit:
      if (!data) return componentCast<UiSubmitHandler>(&c);
      return callIf<UiSubmitHandler>(c, [&](auto& h) { h.onSubmit(*data); });
    case UiEventKind::Cancel:
      if (!data) return componentCast<UiCancelHandler>(&c);
      return callIf<UiCancelHandler>(c, [&](auto& h) { h.onCancel(*data); });
  }
  return false;
}

// Moves once per executeEvent that found a handler, not per component: an object with three
// matching components adds 1.
std::uint64_t executedEvents = 0;

// A component that is not a Behaviour has no enabled state to ask for, so it counts as usable
// until it is being destroyed.
bool usable(const Component& c) {
  if (c.isDestroying()) return false;
  if (auto* b = componentCast<Behaviour>(&c)) return b->isActiveAndEnabled();
  return true;
}

}  // namespace

// The result tells what was found, not what ran: if the first handler disables the second
// component, that one is skipped and the result is still true.
bool executeEvent(SceneObject* target, BaseEventData& data, UiEventKind kind) {
  if (!target || !target->activeInHierarchy()) return false;
  // Snapshot: a handler may add or remove components.
  std::vector<Ref<Component>> list;
  // Null data makes this a pure test, so the list is complete before any handler runs. A component
  // added by a handler does not get the current event.
  for (auto& c : target->components())
    if (usable(*c) && dispatch(*c, nullptr, kind)) list.emplace_back(c.get());
  // Counted before the calls, so a handler that reads the count already sees the new value.
  if (!list.empty()) ++executedEvents;
  // Both checks are repeated because an earlier handler may have destroyed or disabled a later
  // component.
  for (auto& r : list)
    if (Component* c = r.get(); c && usable(*c)) dispatch(*c, &data, kind);
  return !list.empty();
}

std::uint64_t executedEventCount() { return executedEvents; }

// An inactive object is passed over, but the climb goes on to its parent. A click on a label
// without a click handler thus reaches the button above it. A null target gives null.
SceneObject* eventHandlerFor(SceneObject* target, UiEventKind kind) {
  for (SceneObject* o = target; o;) {
    if (o->activeInHierarchy())
      for (auto& c : o->components())
        if (usable(*c) && dispatch(*c, nullptr, kind)) return o;
    Transform* p = o->transform().parent();
    o = p ? &p->sceneObject() : nullptr;
  }
  return nullptr;
}

// Only the nearest handling object gets the event; ancestors above it do not, even if they handle
// the same kind.
SceneObject* executeHierarchy(SceneObject* target, BaseEventData& data, UiEventKind kind) {
  SceneObject* h = eventHandlerFor(target, kind);
  if (h) executeEvent(h, data, kind);
  return h;
}

}  // namespace engine::ui
