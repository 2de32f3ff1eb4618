// A scroll view: moves its content inside the viewport by drag (with inertia), by the wheel,
// by a normalized position, and to reveal the selected control.
#pragma once
#include "engine/base/math/vec2.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/rect_transform.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_events.h"

namespace engine::ui {

class ScrollView : public HostBehaviour,
                   public UiInitializePotentialDragHandler,
                   public UiBeginDragHandler,
                   public UiDragHandler,
                   public UiEndDragHandler,
                   public UiScrollHandler {
  ENGINE_TYPE(ScrollView, "Engine.UI.ScrollView", HostBehaviour)

 public:
  static void reflect(TypeBuilder<ScrollView>& t);

 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // null: this object's rectangle
  bool horizontal = true;
  bool vertical = true;
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second
  float scrollSensitivity = 1.0f;
  // Scrolls a newly selected object below the content into view (controller navigation).
  bool followSelection = true;
  UiEvent<Vec2> valueChanged;

  // 0..1 per axis; (0, 0) shows the content's bottom-left corner.
  Vec2 normalizedPosition() const;
  void setNormalizedPosition(Vec2 p);
  Vec2 velocity() const { return velocity_; }
  // Scrolls the least that brings `target` (below the content) fully into view, as far as
  // the content allows.
  void reveal(const RectTransform& target);

  void onInitializePotentialDrag(PointerData& e) override;
  void onBeginDrag(PointerData& e) override;
  void onDrag(PointerData& e) override;
  void onEndDrag(PointerData& e) override;
  void onScroll(PointerData& e) override;

 protected:
  void onLateFrame() override;

 private:
  RectTransform* viewRect() const;
  // Moves the content by `delta` canvas units, clamped to the content bounds.
  void moveContent(Vec2 delta);
  bool dragging_ = false;
  Vec2 velocity_;
  Vec2 lastDragPosition_;
  Ref<SceneObject> lastSelected_;
};

}  // namespace engine::ui
