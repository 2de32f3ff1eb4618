#include "tactics/actions/waypoint_action_direction.h"

#include "engine/base/log.h"
#include "engine/core/transform.h"
#include "entities/humanoid/physics_entity_protagonist.h"
#include "scenes/serialization/scene_field_ids.h"
#include "tactics/areas/waypoint.h"

namespace Morn::Tactics {

using Directions::Direction;

void WaypointActionDirection::registerSceneMembers() {
  namespace ids = Vt::Serializer::SceneFieldIds::WaypointActionDirection;
  Vt::Serializer::SceneMembers::add<WaypointActionDirection>()
      .data(ids::direction, "direction", &WaypointActionDirection::direction)
      .refID(Vt::Serializer::SceneFieldIds::AWaypointAction::RefID);
}

void WaypointActionDirection::onEnable() {
  AWaypointAction::onEnable();
  if ((direction == Direction::Up || direction == Direction::Down) && portal == nullptr)
    engine::Log::error("[WaypointActionDirection] Up and Down is only allowed when attached to portal!", this);
  const engine::Ref<engine::SceneObject>* arrows[] = {&leftArrow, &rightArrow, &upArrow, &downArrow};
  for (int i = 0; i < 4; ++i)
    if (engine::SceneObject* arrow = arrows[i]->get()) arrow->setActive(static_cast<int>(direction) == i);
}

bool WaypointActionDirection::canPerform(const Character& character) const {
  (void)character;
  return portal == nullptr || portal->canBeUsed(direction);
}

void WaypointActionDirection::perform(const Character& character, Protagonist& entity, const DecisionData& decisionData) {
  (void)character;
  (void)decisionData;
  if (portal != nullptr) {
    if (Waypoint* w = correspondingWaypoint()) placeSurvivor(entity, w->transform().position());
    portal->usePortal(entity, direction);
    return;
  }
  const bool left = direction == Direction::Left;
  if (entity.flipped() != left) {
    entity.setFlipped(left);
    stopSurvivor(entity);
  }
}

}  // namespace Morn::Tactics
