// Event data and handler interfaces of the retained UI. The event system hands a pointer's
// data to the first object (self, then ancestors) that has a handler of the kind.
#pragma once
#include <functional>
#include <vector>

#include "engine/async/event.h"
#include "engine/base/enum.h"
#include "engine/base/math/vec2.h"
#include "engine/core/ref.h"

namespace engine {
class SceneObject;
}

namespace engine::ui {

template <class... Args>
using UiEvent = Event<Args...>;

ENGINE_ENUM(PointerButton, (Left, 0), (Right, 1), (Middle, 2))
ENGINE_ENUM(MoveDirection, (Left, 0), (Up, 1), (Right, 2), (Down, 3), (None, 4))

class Graphic;

struct RaycastResult {
  Ref<SceneObject> object;
  Graphic* graphic = nullptr;
  int depth = 0;          // draw index inside its canvas (higher is in front)
  int sortingOrder = 0;   // of the canvas
  Vec2 screenPosition;
  bool isValid() const { return object.alive(); }
};

struct BaseEventData {
  bool used = false;
  void use() { used = true; }
  virtual ~BaseEventData() = default;
};

struct PointerData : BaseEventData {
  int pointerId = -1;  // mouse: -1 left, -2 right, -3 middle; touches: the finger id
  PointerButton button = PointerButton::Left;
  Vec2 position;
  Vec2 delta;
  Vec2 pressPosition;
  Vec2 scrollDelta;
  int clickCount = 0;
  double clickTime = 0;
  bool dragging = false;
  bool eligibleForClick = false;
  Ref<SceneObject> pointerEnter;    // hovered object (the raycast hit)
  Ref<SceneObject> pointerPress;    // object that took the press
  Ref<SceneObject> rawPointerPress; // raycast hit at press time
  Ref<SceneObject> pointerDrag;     // object receiving drag events
  Ref<SceneObject> pointerClick;    // object that will get the click
  RaycastResult currentRaycast;
  RaycastResult pressRaycast;
  std::vector<Ref<SceneObject>> hovered;
};

struct AxisEventData : BaseEventData {
  MoveDirection moveDir = MoveDirection::None;
  Vec2 moveVector;
};

ENGINE_ENUM(UiEventKind, (PointerEnter, 0), (PointerExit, 1), (PointerDown, 2), (PointerUp, 3), (PointerClick, 4),
            (InitializePotentialDrag, 5), (BeginDrag, 6), (Drag, 7), (EndDrag, 8), (Drop, 9), (Scroll, 10),
            (Select, 11), (Deselect, 12), (Move, 13), (Submit, 14), (Cancel, 15))

// One interface per event kind; a component implements those it reacts to.
class UiPointerEnterHandler { public: virtual ~UiPointerEnterHandler() = default; virtual void onPointerEnter(PointerData& e) = 0; };
class UiPointerExitHandler { public: virtual ~UiPointerExitHandler() = default; virtual void onPointerExit(PointerData& e) = 0; };
class UiPointerDownHandler { public: virtual ~UiPointerDownHandler() = default; virtual void onPointerDown(PointerData& e) = 0; };
class UiPointerUpHandler { public: virtual ~UiPointerUpHandler() = default; virtual void onPointerUp(PointerData& e) = 0; };
class UiPointerClickHandler { public: virtual ~UiPointerClickHandler() = default; virtual void onPointerClick(PointerData& e) = 0; };
class UiInitializePotentialDragHandler { public: virtual ~UiInitializePotentialDragHandler() = default; virtual void onInitializePotentialDrag(PointerData& e) = 0; };
class UiBeginDragHandler { public: virtual ~UiBeginDragHandler() = default; virtual void onBeginDrag(PointerData& e) = 0; };
class UiDragHandler { public: virtual ~UiDragHandler() = default; virtual void onDrag(PointerData& e) = 0; };
class UiEndDragHandler { public: virtual ~UiEndDragHandler() = default; virtual void onEndDrag(PointerData& e) = 0; };
class UiDropHandler { public: virtual ~UiDropHandler() = default; virtual void onDrop(PointerData& e) = 0; };
class UiScrollHandler { public: virtual ~UiScrollHandler() = default; virtual void onScroll(PointerData& e) = 0; };
class UiSelectHandler { public: virtual ~UiSelectHandler() = default; virtual void onSelect(BaseEventData& e) = 0; };
class UiDeselectHandler { public: virtual ~UiDeselectHandler() = default; virtual void onDeselect(BaseEventData& e) = 0; };
class UiMoveHandler { public: virtual ~UiMoveHandler() = default; virtual void onMove(AxisEventData& e) = 0; };
class UiSubmitHandler { public: virtual ~UiSubmitHandler() = default; virtual void onSubmit(BaseEventData& e) = 0; };
class UiCancelHandler { public: virtual ~UiCancelHandler() = default; virtual void onCancel(BaseEventData& e) = 0; };

// Calls the handler of `kind` on every enabled component of `target` that has one; true when
// at least one was found. Exceptions of a handler are logged with it as context.
bool executeEvent(SceneObject* target, BaseEventData& data, UiEventKind kind);
// The first of `target` and its ancestors that handles `kind` (null when none).
SceneObject* eventHandlerFor(SceneObject* target, UiEventKind kind);
// executeEvent on eventHandlerFor(target, kind); returns the object that handled it.
SceneObject* executeHierarchy(SceneObject* target, BaseEventData& data, UiEventKind kind);

}  // namespace engine::ui
