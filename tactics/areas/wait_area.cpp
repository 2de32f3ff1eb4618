/*
 * Decides after each physics step which listed entities must wait, by comparing their position
 * with a target x that is computed when the area is enabled. The base class supplies the list; the
 * exited hook clears the waiting flag of an entity that has finally left. The scene event calls
 * release, which sets Triggered, and the next update then lets everyone go.
 */
#include "tactics/areas/wait_area.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "entities/base/physics_entity_base.h"
#include "scenes/serialization/scene_field_ids.h"
#include "simulation/snapshots/component_snapshot_attribute.h"
#include "tactics/events/events_manager.h"

namespace Morn::Tactics {

using Vt::GameSDK::ConsistentPhysics::MornConsistentServicesOrder;

void WaitArea::reflect(engine::TypeBuilder<WaitArea>& t) {
  Vt::Snapshots::snapshotProperty(t, "Triggered", &WaitArea::triggered, &WaitArea::setTriggered);
}

void WaitArea::registerSceneMembers() {
  namespace ids = Vt::Serializer::SceneFieldIds::WaitArea;
  Vt::Serializer::SceneMembers::add<WaitArea>()
      .data(ids::eventId, "eventId", &WaitArea::eventId)
      .data(ids::AreaTargetPointNormalizedX, "AreaTargetPointNormalizedX", &WaitArea::AreaTargetPointNormalizedX)
      .refID(ids::RefID);
}

int32_t WaitArea::order() const { return toOrder(MornConsistentServicesOrder::Order::WaitAreas); }

WaitArea::Action WaitArea::updateConsistent() const {
  auto* self = const_cast<WaitArea*>(this);
  return [self] { self->handleWaitArea(); };
}

void WaitArea::handleWaitArea() {
  for (auto& record : _intersectingEntities) {
    // An entity with a pending exit keeps its last flag until it returns or the exited hook clears
    // it.
    if (record.exited || !record.entity) continue;
    Entities::PhysicsEntity_Base& e = *record.entity;
    bool wait = false;
    // Once released, false is still written each step, which frees entities stopped earlier.
    // Otherwise the facing decides which side is past the point: with a target x of 5, an entity
    // facing right waits at 5.1 but not at 5, and one facing left waits at 4.9.
    if (Triggered)
      wait = false;
    else if (AreaTargetPointNormalizedX == kWholeArea)
      wait = true;
    else if (e.forward().x < 0.0f)
      wait = e.intersectionAreaPositionX() < targetPoint_.x;
    else
      wait = e.intersectionAreaPositionX() > targetPoint_.x;
    e.setWaiting(wait);
  }
}

void WaitArea::entered(const IntersectingEntity& record) { EntityEntered(record.entity.get()); }

void WaitArea::exited(const IntersectingEntity& record) {
  if (record.entity) record.entity->setWaiting(false);
}

void WaitArea::computeTargetPoint() {
  // Tested before the clamp, which would turn -1 into 0 and so into the left edge.
  if (AreaTargetPointNormalizedX == kWholeArea) {
    targetPoint_ = {};
    return;
  }
  const engine::Vec3 p = transform().position();
  const float half = transform().lossyScale().x * 0.5f;
  const float f = std::clamp(AreaTargetPointNormalizedX, 0.0f, 1.0f);
  // With the centre at 10, a width of 4 and a fraction of 0.25, this gives 10 - 2 + 0.25 * 4 = 9.
  targetPoint_ = {p.x - half + f * 2.0f * half, p.y};
}

void WaitArea::onEnable() {
  APhysicsEntityIntersectionArea::onEnable();
  computeTargetPoint();
  if (!eventRegistered_) {
    if (auto* bus = EventsManager::instance()) {
      bus->registerEventCallback(eventId, this, &WaitArea::release);
      // Remembered so that onDisable unregisters under the same id even if eventId has changed
      // since. With no events manager the flag stays false and the next enable tries again.
      registeredEventId_ = eventId;
      eventRegistered_ = true;
    }
  }
}

void WaitArea::onDisable() {
  if (eventRegistered_) {
    // The manager may already be gone; the flag is cleared either way.
    if (auto* bus = EventsManager::doesInstanceExist())
      bus->unRegisterEventCallback(registeredEventId_, this, &WaitArea::release);
    eventRegistered_ = false;
  }
  APhysicsEntityIntersectionArea::onDisable();
}

}  // namespace Morn::Tactics
