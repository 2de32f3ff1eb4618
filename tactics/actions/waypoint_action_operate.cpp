/*
 * Operates something at a waypoint: at the effect step it creates an optional effect object and
 * fires an event on the events manager. How often it can be used is limited by a counter that goes
 * up when an interaction starts and is tested before the next one.
 */
#include "tactics/actions/waypoint_action_operate.h"

#include "engine/core/transform.h"
#include "entities/humanoid/physics_entity_protagonist.h"
#include "scenes/serialization/scene_field_ids.h"
#include "simulation/snapshots/component_snapshot_attribute.h"
#include "simulation/spawning/global_entity_instantiator.h"
#include "tactics/events/events_manager.h"

namespace Morn::Tactics {

using Vt::GameSDK::ConsistentPhysics::GlobalEntityInstantiator;
using Vt::GameSDK::ConsistentPhysics::InstantiateSettings;

void WaypointActionInteractable_Operate::reflect(engine::TypeBuilder<WaypointActionInteractable_Operate>& t) {
  // The counter is part of the snapshot, so restoring one also gives back the uses made since.
  Vt::Snapshots::snapshotField(t, "usedCounter", &WaypointActionInteractable_Operate::usedCounter);
}

void WaypointActionInteractable_Operate::registerSceneMembers() {
  namespace ids = Vt::Serializer::SceneFieldIds::WaypointActionInteractable_Operate;
  Vt::Serializer::SceneMembers::add<WaypointActionInteractable_Operate>()
      .data(ids::interactionCount, "interactionCount", &WaypointActionInteractable_Operate::interactionCount)
      .data(ids::eventId, "eventId", &WaypointActionInteractable_Operate::eventId)
      .refID(Vt::Serializer::SceneFieldIds::AWaypointAction::RefID);
}

bool WaypointActionInteractable_Operate::_canPerform(const Character& character) const {
  (void)character;
  // A count of -1 means no limit. With a count of 2, counters 0 and 1 pass and 2 is refused.
  return interactionCount == -1 || usedCounter < interactionCount;
}

void WaypointActionInteractable_Operate::_preparePerform(Interactor& interactor) {
  (void)interactor;
  // Counting at the start keeps a second survivor in another slot from taking the last use while
  // the first one's effect is still to come.
  ++usedCounter;
}

void WaypointActionInteractable_Operate::performInteraction(Interactor& interactor) {
  if (engine::SceneObject* templ = effectPrefab.get()) {
    const engine::Vec2 p = interactionPoint();
    // The effect takes the survivor's visual depth, or 0 when the survivor is gone.
    const float z = interactor.Entity ? interactor.Entity->visualPositionZ() : 0.0f;
    InstantiateSettings settings;
    settings.activation = Vt::Essentials::ActivationType::AlwaysActivate;
    engine::SceneObject& made = GlobalEntityInstantiator::instantiateObject(*templ, std::string("Effects"), settings);
    made.transform().setPosition(engine::Vec3(p.x, p.y, z));
  }
  // Despite its name, the call returns the manager or null. The event is fired with or without an
  // effect prefab.
  if (EventsManager* bus = EventsManager::doesInstanceExist()) bus->fireEvent(eventId);
}

}  // namespace Morn::Tactics
