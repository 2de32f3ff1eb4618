/*
 * Sizes the progress bar behind the slot row and keeps an action's widget over its waypoint on the
 * canvas. The bar is recomputed when a service changes and checked against the row's width at the
 * end of each frame, while the widget is placed anew each frame because camera and waypoint can
 * move.
 */
#include "tactics/widgets/waypoint_action_layout_widgets.h"

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"

namespace Morn::Tactics {

engine::Routine WaypointActionsTimeProgressRectTransformer::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(),
                   getService(selectedCharacterBinding, selectedCharacterBindingName, false, true, true),
                   getService(selectedWaypointBinding, selectedWaypointBindingName, false, true, true),
                   getService(decisionHandler, {}, false, true, false)};
}

float WaypointActionsTimeProgressRectTransformer::barWidth(int32_t performed, float rowWidth) const {
  float width = static_cast<float>(performed * pixelWidthPerSlot);
  // The half spacing ends the bar in the middle of the gap after the last performed slot. With 2
  // slots of 70, padding 10 and spacing 4 the width is 140 + 10 + 6 = 156.
  if (performed > 0) width += layoutPaddingLeft + (static_cast<float>(performed) - 0.5f) * layoutSpacing;
  // In a row of 220 those 156 leave 64, less than a slot, so the bar takes all 220; in a row of
  // 300 it stays at 156. A width beyond the row is cut to the row here too.
  if (rowWidth - width < static_cast<float>(pixelWidthPerSlot)) width = rowWidth;
  return width;
}

void WaypointActionsTimeProgressRectTransformer::onServiceChanged() {
  InitializationBehaviour<>::onServiceChanged();
  const Character* c = selectedCharacterBinding != nullptr && selectedCharacterBinding->isBound() ? selectedCharacterBinding->data() : nullptr;
  Waypoint* w = selectedWaypointBinding != nullptr && selectedWaypointBinding->isBound() ? selectedWaypointBinding->data().get() : nullptr;
  engine::RectTransform* bar = sceneObject().rectTransform();
  // With anything missing the bar keeps its last width.
  if (c == nullptr || w == nullptr || !decisionHandler || bar == nullptr || !parentLayoutGroup) return;
  const DecisionHandler::SlotRow row = decisionHandler->getCharacterWaypointSlots(*c, *w);
  int32_t performed = 0;
  // Counts handled slots among the regular ones only, wherever they stand in the row.
  for (std::size_t i = 0; i < static_cast<std::size_t>(WaypointDecisionSlot::kRegularSlots); ++i)
    if (row[i] != nullptr && row[i]->handled()) ++performed;
  bar->setSizeDelta({barWidth(performed, parentLayoutGroup->sizeDelta().x), bar->sizeDelta().y});
}

void WaypointActionsTimeProgressRectTransformer::onLateFrame() {
  engine::RectTransform* bar = sceneObject().rectTransform();
  if (bar == nullptr || !parentLayoutGroup) return;
  const float rowWidth = parentLayoutGroup->sizeDelta().x;
  // Catches row width changes that come without a service change. A bar that already fills the row
  // follows it when it shrinks.
  if (rowWidth - bar->sizeDelta().x < static_cast<float>(pixelWidthPerSlot)) bar->setSizeDelta({rowWidth, bar->sizeDelta().y});
}

engine::Routine WaypointActionUIPositioner::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(waypointActionBinding, waypointActionBindingName, false, true, false)};
  canvas = sceneObject().getComponentInParent<engine::ui::Canvas>(true);
}

void WaypointActionUIPositioner::onLateFrame() { Place(); }

void WaypointActionUIPositioner::Place() {
  if (waypointActionBinding == nullptr || !waypointActionBinding->isBound() || !canvas) return;
  AWaypointAction* action = waypointActionBinding->data();
  Waypoint* waypoint = action != nullptr ? action->correspondingWaypoint() : nullptr;
  engine::RectTransform* rt = sceneObject().rectTransform();
  engine::RectTransform* canvasRt = canvas->sceneObject().rectTransform();
  engine::Camera* camera = canvas->worldCamera ? canvas->worldCamera.get() : engine::Camera::main();
  if (waypoint == nullptr || rt == nullptr || canvasRt == nullptr || camera == nullptr) return;
  // A copy, so adding the offset below leaves the waypoint where it is.
  engine::Vec3 p = waypoint->transform().position();
  if (auto* timed = dynamic_cast<AWaypointActionInteractable*>(action)) {
    p.x += timed->interactionOffset().x;
    p.y += timed->interactionOffset().y;
  }
  const engine::Vec3 viewport = camera->worldToViewportPoint(p);
  const engine::Rect area = canvasRt->rect();
  // Viewport coordinates run from 0 to 1, so (0.5, 0.25) on a 1920 x 1080 canvas gives (960, 270).
  // This fits an element anchored at the canvas's lower left corner.
  rt->setAnchoredPosition({viewport.x * area.width, viewport.y * area.height});
}

}  // namespace Morn::Tactics
