/*
 * Turns counters, entities and movers into HUD text or visibility. The widgets read from Source;
 * without one, texts are empty and visibilities pass on a fixed value. The visibilities recompute
 * in onServiceChanged after calling the base.
 */
#include "levels/play/entity_widgets.h"

namespace Vt::GameSDK::Levels {

// With count 10 and active 3 the results are "10", "3/10" and "7/10"; the dead are derived as
// count minus active.
std::string physicsEntitiesCountText(PhysicsEntitiesCounterInfo info, std::int32_t count, std::int32_t active) {
  switch (info) {
    case PhysicsEntitiesCounterInfo::Count: return std::to_string(count);
    case PhysicsEntitiesCounterInfo::RemainingAndCount: return std::to_string(active) + "/" + std::to_string(count);
    case PhysicsEntitiesCounterInfo::DeadAndCount: return std::to_string(count - active) + "/" + std::to_string(count);
  }
  return {};
}

std::string PhysicsEntitiesCounter_Text::getText() {
  return Source ? physicsEntitiesCountText(info, Source->count(), Source->activeCount()) : std::string();
}

std::string PhysicsEntitiesCounter_ZombiesText::getText() {
  return Source ? physicsEntitiesCountText(info, Source->count(), Source->activeCount()) : std::string();
}

void PhysicsEntitiesCountVisibility::onServiceChanged() {
  Visibility::onServiceChanged();
  // Exact equality, not a threshold: with count 5, a counter at 6 does not match.
  setVisible(Source && Source->count() == count);
}

void HasZombiesInLevelVisibility::onServiceChanged() {
  Visibility::onServiceChanged();
  setVisible(Source && Source->count() > 0);
}

void PhysicsEntityActiveVisibility::onServiceChanged() {
  Visibility::onServiceChanged();
  setVisible(Source && Source->active());
}

void IPhysicsEntityActiveVisibility::onServiceChanged() {
  Visibility::onServiceChanged();
  ::IPhysicsEntity* e = Source && Source->isBound() ? Source->data() : nullptr;
  // With invert true, passing true is flipped to hidden; with invert false, passing false stays
  // hidden.
  if (!e) {
    // Applied after the inversion, so an empty item always hides.
    setVisible(invert);
    return;
  }
  setVisible(e->active());
}

SpriteBinding* IPhysicsEntityToSpriteBindingBinding::getData(::IPhysicsEntity* const& entity) {
  auto* component = dynamic_cast<engine::Component*>(entity);
  // The cast also yields null for a null entity. The owner must be confirmed before sceneObject()
  // is used.
  if (!component || !component->isAlive() || !component->hasOwner()) return nullptr;
  return component->sceneObject().getComponent<SpriteBinding>();
}

std::string PhysicsObjectMover_Linear_MovedObjectsText::getText() {
  return Source ? std::to_string(Source->movedObjectsCount()) : std::string();
}

void PhysicsObjectMover_Linear_MovedObjectsText::onFrame() {
  UIText::onFrame();
  if (textElement()) updateText();
}

}  // namespace Vt::GameSDK::Levels
