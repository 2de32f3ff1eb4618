/*
 * Keeps a UI image in step with the action held by a named binding. The start-up routine waits for
 * the base class and the binding, then looks up the image on its own object. Each service change
 * reads the bound action afresh and picks both sprite and rotation from it.
 */
#include "tactics/widgets/waypoint_action_preview_image_setter.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "entities/directions/direction.h"
#include "tactics/actions/waypoint_action_direction.h"

namespace Morn::Tactics {

// The first entry wins when a type is listed twice.
std::shared_ptr<engine::Sprite> WaypointActionPreviewImageSetter::decisionSprite(WaypointActionType type) const {
  for (const DecisionSprite& d : decisionSprites)
    if (d.actionType == type) return d.sprite;
  return nullptr;
}

engine::Routine WaypointActionPreviewImageSetter::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(waypointActionBinding, waypointActionBindingName, false, true, true)};
  image = sceneObject().getComponent<engine::ui::Image>();
}

void WaypointActionPreviewImageSetter::onServiceChanged() {
  InitializationBehaviour<>::onServiceChanged();
  if (!image) return;
  AWaypointAction* action = waypointActionBinding != nullptr && waypointActionBinding->isBound() ? waypointActionBinding->data() : nullptr;
  if (action == nullptr) {
    image->sprite = emptyDecisionPlaceholderSprite;
    return;
  }
  // Actions other than moves keep zero, which clears the turn left by an earlier move.
  float degrees = 0.0f;
  if (auto* move = dynamic_cast<WaypointActionDirection*>(action)) {
    const engine::Vec2 d = Directions::Morn_DirectionExtensions::getDirectionVector(move->direction);
    // A direction of (0, 1) gives 90 degrees, (-1, 0) gives 180.
    degrees = std::atan2(d.y, d.x) * 180.0f / 3.14159265358979f;  // signed angle from the right vector
  }
  transform().setLocalEulerAngles({0.0f, 0.0f, degrees});
  image->sprite = decisionSprite(action->actionType());
}

}  // namespace Morn::Tactics
