/*
 * Keeps the registered entities twice, as a list for ordered walks and as a map for lookups by
 * instance id; Register and Unregister must change both together. While registered, an entity is
 * also subscribed to, and its changes are passed on as the registry's own. The step callbacks walk
 * the list.
 */
#include "entities/registry/physics_entities_registry.h"

#include <algorithm>
#include <string>

#include "engine/base/log.h"

namespace Morn::Entities {

PhysicsEntitiesRegistry::PhysicsEntitiesRegistry()
    : initializeEntities_([this] { initializeEntities(); }), updateEntities_([this] { updateEntities(); }) {}

// The callbacks are built anew because copied ones would still call the source registry. Entities
// are not taken over: the copy starts empty.
PhysicsEntitiesRegistry::PhysicsEntitiesRegistry(const PhysicsEntitiesRegistry& o)
    : APhysicsComponentsHandler<PhysicsEntitiesRegistry, PhysicsEntity_Base>(o),
      initializeEntities_([this] { initializeEntities(); }),
      updateEntities_([this] { updateEntities(); }) {}

void PhysicsEntitiesRegistry::Register(PhysicsEntity_Base* entity) {
  if (!entity) return;
  const int32_t id = entity->instanceId();
  if (!entitiesLookup_.emplace(id, entity).second) {
    engine::Log::error("[PhysicsEntitiesRegistry] Entity with instance id " + std::to_string(id) +
                           " is already registered.",
                       entity);
    return;
  }
  entities_.push_back(entity);
  entity->subscribeChanged(entityChanged());
  // Counters must see spawned and removed entities at once, not at the next unrelated change.
  setChanged();
}

void PhysicsEntitiesRegistry::Unregister(PhysicsEntity_Base* entity) {
  if (!entity) return;
  auto it = entitiesLookup_.find(entity->instanceId());
  // An entity refused for a duplicate id must not remove the one that holds the id. Passing this
  // check also means the entity is in the list, so the find below succeeds.
  if (it == entitiesLookup_.end() || it->second != entity) return;
  entitiesLookup_.erase(it);
  entities_.erase(std::find(entities_.begin(), entities_.end(), entity));
  entity->unsubscribeChanged(entityChanged());
  setChanged();
}

PhysicsEntity_Base* PhysicsEntitiesRegistry::findByInstanceId(int32_t instanceId) const {
  auto it = entitiesLookup_.find(instanceId);
  return it == entitiesLookup_.end() ? nullptr : it->second;
}

void PhysicsEntitiesRegistry::initializeEntities() {
  // Walks by index and rereads the size, so a start hook may register further entities; these are
  // started in the same pass. Updates begin after the last start hook.
  for (std::size_t i = 0; i < entities_.size(); ++i) entities_[i]->initializeEntity();
  updateEntities();
}

void PhysicsEntitiesRegistry::updateEntities() {
  for (std::size_t i = 0; i < entities_.size(); ++i) entities_[i]->updateProperties();
}

void PhysicsEntitiesRegistry::onDestroyEx() {
  for (PhysicsEntity_Base* e : entities_) e->unsubscribeChanged(entityChanged());
  entities_.clear();
  entitiesLookup_.clear();
  APhysicsComponentsHandler<PhysicsEntitiesRegistry, PhysicsEntity_Base>::onDestroyEx();
}

void PhysicsEntitiesRegistry::onEntityChanged(Vt::Essentials::IDependencyObject*) { setChanged(); }

}  // namespace Morn::Entities
