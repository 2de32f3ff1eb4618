/*
 * Asks one shared requester for a decision when a listed survivor is able to stop, and remembers
 * the character's id so that the question is put once per visit. The update after each physics
 * step does the asking; the exited hook forgets the id, which opens the next visit. Characters are
 * found through the CharacterRegistry, so a survivor without an entry there is passed over.
 */
#include "tactics/areas/waypoint.h"

#include <algorithm>

#include "entities/humanoid/physics_entity_protagonist.h"
#include "scenes/serialization/scene_field_ids.h"
#include "simulation/snapshots/component_snapshot_attribute.h"
#include "tactics/actions/waypoint_action.h"
#include "tactics/characters/character_registry.h"

namespace Morn::Tactics {

using Entities::Humanoid::PhysicsEntity_Protagonist;
using Vt::GameSDK::ConsistentPhysics::MornConsistentServicesOrder;

namespace {
Waypoint::DecisionRequester& requester() {
  // One requester serves all waypoints. It is constructed on first use, so it exists however early
  // setDecisionRequester is called.
  static Waypoint::DecisionRequester r;
  return r;
}

const Character* characterOf(const PhysicsEntity_Protagonist& survivor) {
  auto* registry = CharacterRegistry::doesSingletonInstanceExist() ? CharacterRegistry::instance() : nullptr;
  return registry != nullptr ? registry->getCharacterOfEntity(&survivor) : nullptr;
}
}  // namespace

void Waypoint::reflect(engine::TypeBuilder<Waypoint>& t) {
  // The handled ids go into snapshots with the list, so a restored step knows who had already been
  // asked by then.
  Vt::Snapshots::snapshotProperty(t, "handeledCharacterDecisions", &Waypoint::handledCharacterDecisions,
                                  &Waypoint::setHandledCharacterDecisions);
}

void Waypoint::registerSceneMembers() {
  Vt::Serializer::SceneMembers::add<Waypoint>().refID(Vt::Serializer::SceneFieldIds::Waypoint::RefID);
}

void Waypoint::onEnable() {
  APhysicsEntityIntersectionArea::onEnable();
  collectWaypointActions();
}

void Waypoint::collectWaypointActions() {
  // Cleared first so that gathering again does not list an action twice.
  WaypointActions.clear();
  for (AWaypointAction* action : getComponentsInChildren<AWaypointAction>(true)) {
    action->setCorrespondingWaypoint(this);
    WaypointActions.emplace_back(action);
  }
}

void Waypoint::setDecisionRequester(DecisionRequester r) { requester() = std::move(r); }

int32_t Waypoint::order() const { return toOrder(MornConsistentServicesOrder::Order::Waypoints); }

Waypoint::Action Waypoint::updateConsistent() const {
  auto* self = const_cast<Waypoint*>(this);
  return [self] { self->handleWaypointCharacters(); };
}

void Waypoint::handleWaypointCharacters() {
  // Index loop: a requester may change the list while it runs.
  for (std::size_t i = 0; i < _intersectingEntities.size(); ++i) {
    const auto& record = _intersectingEntities[i];
    // A pending exit asks nothing, but its id stays handled, so hopping back in does not ask
    // again.
    if (record.exited) continue;
    auto* survivor = dynamic_cast<PhysicsEntity_Protagonist*>(record.entity.get());
    if (survivor == nullptr) continue;
    // Not yet able to stop: tested again next step. Tested first as it is the cheap test.
    if (!survivor->active() || !survivor->canTriggerWaypoint()) continue;
    const Character* character = characterOf(*survivor);
    if (character == nullptr) continue;
    const std::string& id = character->id();
    if (std::find(handeledCharacterDecisions.begin(), handeledCharacterDecisions.end(), id) !=
        handeledCharacterDecisions.end())
      continue;
    // Recorded before the call, so a requester that leads back into this method does not get the
    // same question twice. The id is recorded even when no requester is installed. The record
    // reference above is not used from here on, because the call may move the list.
    handeledCharacterDecisions.push_back(id);
    if (requester()) requester()(*character, *survivor, *this);
  }
}

// Runs only when the exit is final, so a short hop out does not start a new visit.
void Waypoint::exited(const IntersectingEntity& record) {
  auto* survivor = dynamic_cast<PhysicsEntity_Protagonist*>(record.entity.get());
  if (survivor == nullptr) return;
  if (const Character* character = characterOf(*survivor)) std::erase(handeledCharacterDecisions, character->id());
}

}  // namespace Morn::Tactics
