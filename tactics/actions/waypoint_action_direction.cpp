/*
 * Performs a move at a waypoint in a single call, with no steps to wait for. Each use first
 * resolves the portal: one set in code, else the level's component behind a small adapter, else
 * none. With a portal, the survivor is placed at the waypoint and handed over; without one, it is
 * only turned.
 */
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
      .reference(ids::portal, "portal", &WaypointActionDirection::portalComponent)
      .refID(Vt::Serializer::SceneFieldIds::AWaypointAction::RefID);
}

IWaypointPortal* WaypointActionDirection::usedPortal() const {
  if (portal != nullptr) return portal;
  if (!portalComponent) return nullptr;
  // The owner is set on each call because the copy constructor leaves the adapter out, so a copied
  // action starts with an empty one. The returned pointer lies inside this action and must not
  // outlive it.
  auto& adapter = const_cast<ComponentPortal&>(componentPortal_);
  adapter.owner = this;
  return &adapter;
}

bool WaypointActionDirection::ComponentPortal::canBeUsed(Direction d) const {
  const Entities::Portals::Portal* p = owner->portalComponent.get();
  return p != nullptr && p->canBeUsed(d);
}

void WaypointActionDirection::ComponentPortal::usePortal(Entities::Humanoid::PhysicsEntity_Protagonist& survivor,
                                                         Direction d) {
  Entities::Portals::Portal* p = owner->portalComponent.get();
  if (p == nullptr) {
    engine::Log::error("[WaypointActionDirection] The survivor cannot be carried through the portal", owner);
    return;
  }
  p->usePortal(survivor, d);
}

void WaypointActionDirection::onEnable() {
  AWaypointAction::onEnable();
  if ((direction == Direction::Up || direction == Direction::Down) && usedPortal() == nullptr)
    engine::Log::error("[WaypointActionDirection] Up and Down is only allowed when attached to portal!", this);
  const engine::Ref<engine::SceneObject>* arrows[] = {&leftArrow, &rightArrow, &upArrow, &downArrow};
  // The loop index is compared with the direction's numeric value, so the array above must keep
  // the order of the enum's values. At most one arrow ends up active.
  for (int i = 0; i < 4; ++i)
    if (engine::SceneObject* arrow = arrows[i]->get()) arrow->setActive(static_cast<int>(direction) == i);
}

bool WaypointActionDirection::canPerform(const Character& character) const {
  (void)character;
  const IWaypointPortal* p = usedPortal();
  return p == nullptr || p->canBeUsed(direction);
}

void WaypointActionDirection::perform(const Character& character, Protagonist& entity, const DecisionData& decisionData) {
  (void)character;
  (void)decisionData;
  if (IWaypointPortal* p = usedPortal()) {
    // Placing comes before the portal is used, so that the passage starts from the waypoint and
    // not from where the survivor happened to touch it.
    if (Waypoint* w = correspondingWaypoint()) placeSurvivor(entity, w->transform().position());
    p->usePortal(entity, direction);
    return;
  }
  const bool left = direction == Direction::Left;
  // A survivor already facing the right way keeps its velocity; only a real turn stops it, so that
  // it does not slide on in the old direction.
  if (entity.flipped() != left) {
    entity.setFlipped(left);
    stopSurvivor(entity);
  }
}

}  // namespace Morn::Tactics
