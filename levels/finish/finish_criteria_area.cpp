/*
 * Win conditions fed by finish areas: the base class gathers up to three areas on awake,
 * subscribes to them while enabled and re-evaluates when the entities inside change. The count
 * criterion compares the entities of its layers inside the areas with a required number; the other
 * checks that its named entities are inside. Both report through setAchieved first and
 * setImpossible second, because an impossible result is ignored once the criterion is achieved.
 * The area list has to be filled by awakeEx before onEnableEx walks it.
 */
#include "levels/finish/finish_criteria_area.h"

#include <algorithm>
#include <array>

#include "entities/vehicles/vehicle.h"
#include "framework/lookup/service_access.h"
#include "levels/finish/finish_events.h"
#include "levels/widgets/finish_criteria_bindings.h"

namespace Vt::GameSDK::Levels {

using Morn::Entities::PhysicsEntity_Base;

engine::SceneObject* AFinishCriteria_Area::createTargetUIPrefab(engine::Transform& parent) {
  engine::SceneObject* item = ALevelFinishCriteria::createTargetUIPrefab(parent);
  if (item)
    if (auto* letter = item->getComponentInChildren<FinishAreaIdentifierRootBinding>(true))
      letter->setImmediate(finishAreaIdentifier);
  return item;
}

engine::Routine AFinishCriteria_Area::awakeEx() {
  co_yield ALevelFinishCriteria::awakeEx();
  finishAreas_.clear();
  for (IFinishArea* a : {finishArea, finishArea2, finishArea3})
    if (a) finishAreas_.push_back(a);
}

void AFinishCriteria_Area::onEnableEx() {
  ALevelFinishCriteria::onEnableEx();
  for (IFinishArea* area : finishAreas_) {
    // Listeners are told even when no flag flips, because the done count can change while the
    // result stays the same.
    engine::EventToken changed = area->IntersectionsChanged.add([this] {
      evaluate();
      setChanged();
    });
    engine::EventToken entered = area->EntityEntered.add([this](PhysicsEntity_Base* e) { onEntityEntered(e); });
    // The tokens are kept with their area, so onDisableEx removes exactly what was added here
    // without consulting finishAreas_ again.
    subscriptions_.push_back({area, {changed, entered}});
  }
}

void AFinishCriteria_Area::onDisableEx() {
  for (auto& [area, tokens] : subscriptions_) {
    area->IntersectionsChanged.remove(tokens.first);
    area->EntityEntered.remove(tokens.second);
  }
  subscriptions_.clear();
  ALevelFinishCriteria::onDisableEx();
}

void AFinishCriteria_Area::onEntityEntered(PhysicsEntity_Base* entity) {
  if (auto* vehicle = dynamic_cast<Morn::Entities::Vehicle::Vehicle*>(entity)) FinishEvents::VehicleReachedFinish(*vehicle);
}

bool AFinishCriteria_Area::isIntersecting(const PhysicsEntity_Base* entity) const {
  bool found = false;
  // Returning false at the first match ends the walk over the remaining areas too. A null argument
  // is never found, since null entries are skipped.
  forEachIntersecting([&](const PhysicsEntity_Base* e) { return !(found = e == entity); });
  return found;
}

std::vector<PhysicsEntity_Base*> AFinishCriteria_Area::intersectingEntities() const {
  std::vector<PhysicsEntity_Base*> out;
  for (const IFinishArea* area : finishAreas_)
    for (PhysicsEntity_Base* e : area->intersectingEntities())
      if (e) out.push_back(e);
  return out;
}

engine::Routine FinishCriteria_Area_EntitiesCount::awakeEx() {
  co_yield WaitAll{AFinishCriteria_Area::awakeEx(), getService(counter_Zombies, {}, false, true, true),
                   getService(counter_Enemies, {}, false, true, true)};
}

std::int32_t FinishCriteria_Area_EntitiesCount::doneCount() const {
  std::int32_t done = 0;
  forEachIntersecting([&](const PhysicsEntity_Base* e) {
    // With checkEntityActive off, inactive entities inside the areas count as well.
    if (entitiesLayerMask.contains(e->sceneObject().layer()) && (!checkEntityActive || e->active())) ++done;
    return true;
  });
  return done;
}

// Adds up the counters' active totals, whether or not those entities stand in an area. Only the
// Zombie and Enemy layers contribute, so a mask without them gives 0. With both layers in the
// mask, 3 active zombies and 1 active enemy against a count of 5 give 4, which is not enough.
bool FinishCriteria_Area_EntitiesCount::enoughAlive() const {
  std::int32_t alive = 0;
  if (counter_Zombies && entitiesLayerMask.contains(engine::Layers::nameToLayer("Zombie")))
    alive += counter_Zombies->activeCount();
  if (counter_Enemies && entitiesLayerMask.contains(engine::Layers::nameToLayer("Enemy")))
    alive += counter_Enemies->activeCount();
  return alive >= _entitiesCnt;
}

engine::SceneObject* FinishCriteria_Area_EntitiesCount::createTargetInfoUIPrefab(engine::Transform& parent) {
  std::shared_ptr<engine::Sprite> sprite;
  for (const LayerTargetUISpriteMapping& m : uiTargetSpriteMapping)
    if (m.layerMask == entitiesLayerMask) {
      sprite = m.targetUISprite;
      break;
    }
  return createInfoWithSprite(parent, sprite);
}

void FinishCriteria_Area_EntitiesCount::evaluate() {
  setAchieved(doneCount() >= _entitiesCnt);
  setImpossible(checkEntityActive && !enoughAlive());
}

engine::Routine FinishCriteria_Area_SpecificEntities::awakeEx() {
  co_yield AFinishCriteria_Area::awakeEx();
  entities_.clear();
  for (const auto* e : {&entity1, &entity2, &entity3, &entity4, &entity5})
    if (*e) entities_.push_back(*e);
}

bool FinishCriteria_Area_SpecificEntities::entityAchieved(const PhysicsEntity_Base& entity) const {
  // Once the results are frozen, an entity that leaves the area or becomes inactive still reads
  // achieved.
  if (frozen()) return true;
  if (onlyActiveEntities && !entity.active()) return false;
  return isIntersecting(&entity);
}

bool FinishCriteria_Area_SpecificEntities::entityFailed(const PhysicsEntity_Base& entity) const {
  if (frozen() || !onlyActiveEntities) return false;
  return !entity.active();
}

engine::SceneObject* FinishCriteria_Area_SpecificEntities::createTargetInfoUIPrefab(engine::Transform& parent) {
  std::vector<::IPhysicsEntity*> listed;
  for (const auto& e : entities_)
    if (e) listed.push_back(e.get());
  return createInfoWithEntities(parent, listed);
}

void FinishCriteria_Area_SpecificEntities::evaluate() {
  // At most five entities are named: the matched ones are kept in a fixed list.
  std::array<const PhysicsEntity_Base*, 5> matched{};
  std::size_t matchedCount = 0;
  bool failed = false;
  for (const auto& e : entities_) {
    if (!e) continue;
    // Failure is noted before inactive entities are skipped below; a single one is enough to make
    // the criterion impossible.
    if (entityFailed(*e)) failed = true;
    if (onlyActiveEntities && !e->active()) continue;
    const PhysicsEntity_Base* entity = e.get();
    if (isIntersecting(entity) && std::find(matched.begin(), matched.begin() + matchedCount, entity) ==
                                      matched.begin() + matchedCount)
      if (matchedCount < matched.size()) matched[matchedCount++] = entity;
  }
  // With three entities named and two of them inside, 2 is compared with 3 and the criterion stays
  // open until the last one arrives.
  setAchieved(matchedCount == entities_.size());
  setImpossible(failed);
}

}  // namespace Vt::GameSDK::Levels
