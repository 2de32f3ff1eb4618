// EventSystem: turns mouse and touch pointers into UI events (enter/exit, down/up/click,
// drag, scroll) over raycasts of every canvas, and keeps the selected object. EventTrigger
// forwards chosen event kinds to callbacks. PointerInput is the state the system reads.
#pragma once
#include <array>
#include <functional>
#include <map>
#include <vector>

#include "engine/base/enum.h"
#include "engine/base/math/vec2.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_events.h"

namespace engine::ui {

ENGINE_ENUM(TouchPhase, (Began, 0), (Moved, 1), (Stationary, 2), (Ended, 3), (Canceled, 4))

struct TouchPoint {
  int id = 0;
  Vec2 position;
  TouchPhase phase = TouchPhase::Began;
};

// Pointer state in screen pixels (origin bottom-left). Scripted by tests through the helper
// calls; a platform layer fills it through `feeder` before each event-system update.
class PointerInput {
 public:
  static PointerInput& current();
  static void reset();

  bool mousePresent = true;
  Vec2 mousePosition;
  std::array<bool, 3> mouseHeld{};
  // A press since the last update, kept even when the button was released again before it
  // (a quick click whose down and up arrive in one frame).
  std::array<bool, 3> mousePressedSinceUpdate{};
  Vec2 scrollDelta;
  std::vector<TouchPoint> touches;
  std::function<void(PointerInput&)> feeder;

  void mouseMove(Vec2 p) { mousePosition = p; }
  void mouseButton(int button, bool down);
  void wheel(Vec2 delta) { scrollDelta += delta; }
  void touchBegin(int id, Vec2 p);
  void touchMove(int id, Vec2 p);
  void touchEnd(int id);
  // After an update: scroll consumed, ended touches dropped, began/moved become stationary.
  void endFrame();
};

class EventSystem : public HostBehaviour {
  ENGINE_TYPE(EventSystem, "Engine.UI.EventSystem", HostBehaviour)

 public:
  static void reflect(TypeBuilder<EventSystem>& t);

 public:
  EventSystem() = default;
  EventSystem(const EventSystem& o) : HostBehaviour(o), dragThreshold(o.dragThreshold) {}

  // The most recently enabled event system, or null.
  static EventSystem* current();

  float dragThreshold = 10.0f;  // screen pixels before a press becomes a drag
  double clickInterval = 0.3;   // seconds between clicks of one click count

  SceneObject* selected() const { return selected_.get(); }
  // Deselect handlers of the old, select handlers of the new object.
  void setSelected(SceneObject* obj);

  // Hits of every enabled canvas at the pointer position, topmost first.
  void raycastAll(const PointerData& data, std::vector<RaycastResult>& results) const;
  // The mouse pointer's hits of this frame's update when `position` is where it was cast and
  // no layout, hierarchy change, (de)activation or event handler came since; else null. A
  // second cast at the same place in the same frame is spared, and the asker sees what the
  // UI's events went to this frame (an element a script moved later in the frame counts from
  // the next one).
  [[nodiscard]] const std::vector<RaycastResult>* mouseHitsAt(Vec2 position) const;
  // True when the mouse pointer (or any touch) is over a UI graphic.
  bool isPointerOverUi(int pointerId = -1) const;

  // One update (what onFrame does): reads PointerInput and dispatches.
  void process();

 protected:
  void onEnable() override;
  void onDisable() override;
  void onFrame() override;

 private:
  void processPress(PointerData& p, bool pressed, bool released);
  void processMove(PointerData& p);
  void processDrag(PointerData& p);
  void updateHover(PointerData& p, SceneObject* hit);
  PointerData& pointer(int id);

  Ref<SceneObject> selected_;
  std::map<int, PointerData> pointers_;
  std::array<bool, 3> prevHeld_{};
  bool selecting_ = false;
  std::vector<RaycastResult> moveHits_;  // reused by every pointer move
  // The mouse's last hits and what they were cast under.
  struct MouseHits {
    std::vector<RaycastResult> hits;
    Vec2 position;
    std::int64_t frame = -1;
    std::uint64_t layouts = 0;
    std::uint64_t hierarchy = 0;
    std::uint64_t enables = 0;
    std::uint64_t events = 0;
  };
  MouseHits mouseHits_;
};

// Callbacks per event kind on one object (it then takes every kind from its children).
class EventTrigger : public HostBehaviour,
                     public UiPointerEnterHandler,
                     public UiPointerExitHandler,
                     public UiPointerDownHandler,
                     public UiPointerUpHandler,
                     public UiPointerClickHandler,
                     public UiInitializePotentialDragHandler,
                     public UiBeginDragHandler,
                     public UiDragHandler,
                     public UiEndDragHandler,
                     public UiDropHandler,
                     public UiScrollHandler,
                     public UiSelectHandler,
                     public UiDeselectHandler,
                     public UiMoveHandler,
                     public UiSubmitHandler,
                     public UiCancelHandler {
  ENGINE_TYPE(EventTrigger, "Engine.UI.EventTrigger", HostBehaviour)

 public:
  static void reflect(TypeBuilder<EventTrigger>& t) { (void)t; }

 public:
  EventTrigger() = default;
  EventTrigger(const EventTrigger& o) : HostBehaviour(o) {}

  using Callback = std::function<void(BaseEventData&)>;
  void add(UiEventKind kind, Callback fn) { entries_.push_back({kind, std::move(fn)}); }
  void clear() { entries_.clear(); }

  void onPointerEnter(PointerData& e) override { fire(UiEventKind::PointerEnter, e); }
  void onPointerExit(PointerData& e) override { fire(UiEventKind::PointerExit, e); }
  void onPointerDown(PointerData& e) override { fire(UiEventKind::PointerDown, e); }
  void onPointerUp(PointerData& e) override { fire(UiEventKind::PointerUp, e); }
  void onPointerClick(PointerData& e) override { fire(UiEventKind::PointerClick, e); }
  void onInitializePotentialDrag(PointerData& e) override { fire(UiEventKind::InitializePotentialDrag, e); }
  void onBeginDrag(PointerData& e) override { fire(UiEventKind::BeginDrag, e); }
  void onDrag(PointerData& e) override { fire(UiEventKind::Drag, e); }
  void onEndDrag(PointerData& e) override { fire(UiEventKind::EndDrag, e); }
  void onDrop(PointerData& e) override { fire(UiEventKind::Drop, e); }
  void onScroll(PointerData& e) override { fire(UiEventKind::Scroll, e); }
  void onSelect(BaseEventData& e) override { fire(UiEventKind::Select, e); }
  void onDeselect(BaseEventData& e) override { fire(UiEventKind::Deselect, e); }
  void onMove(AxisEventData& e) override { fire(UiEventKind::Move, e); }
  void onSubmit(BaseEventData& e) override { fire(UiEventKind::Submit, e); }
  void onCancel(BaseEventData& e) override { fire(UiEventKind::Cancel, e); }

 private:
  struct Entry {
    UiEventKind kind;
    Callback fn;
  };
  void fire(UiEventKind kind, BaseEventData& e) {
    auto copy = entries_;
    for (auto& en : copy)
      if (en.kind == kind && en.fn) en.fn(e);
  }
  std::vector<Entry> entries_;
};

}  // namespace engine::ui
