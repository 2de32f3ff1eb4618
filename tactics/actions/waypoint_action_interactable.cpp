/*
 * Runs timed interactions as a list of interactors, each with its own step counter. Performing the
 * action places the survivor, takes its controller away and adds an interactor, which occupies a
 * slot. The stepper then calls in before each physics step to advance the counters, bring about
 * the effect and end what is due. Ending frees the slot and may queue the survivor's next
 * decision. Snapshots save and restore the list, so the counters go back together with the level.
 */
#include "tactics/actions/waypoint_action_interactable.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/transform.h"
#include "entities/humanoid/physics_entity_protagonist.h"
#include "simulation/snapshots/component_snapshot_attribute.h"
#include "simulation/stepper/physics_stepper.h"
#include "tactics/ammunition/level_ammunition_handler.h"
#include "tactics/areas/waypoint.h"
#include "tactics/characters/character_registry.h"
#include "tactics/decisions/decision_handler.h"

namespace Morn::Tactics {

using Vt::GameSDK::ConsistentPhysics::MornConsistentServicesOrder;
using Vt::GameSDK::ConsistentPhysics::PhysicsStepper;
using Vt::Serializer::HostSerializer;

namespace {
// Gives null when there is no registry, so callers must test the result.
CharacterRegistry* registryOrNull() {
  return CharacterRegistry::doesSingletonInstanceExist() ? CharacterRegistry::instance() : nullptr;
}
LevelAmmunitionHandler* ammunitionOrNull() {
  return LevelAmmunitionHandler::doesSingletonInstanceExist() ? LevelAmmunitionHandler::instance() : nullptr;
}
}  // namespace

void AWaypointActionInteractable::Interactor::serialize(HostSerializer& s) const {
  const Character* c = nullptr;
  if (CharacterRegistry* r = registryOrNull(); r != nullptr && Entity) c = r->getCharacterOfEntity(Entity.get());
  HostSerializer::serialize(s, c != nullptr ? c->id() : std::string());
  // The flag tells the reader whether a vector follows. Both functions must keep the same order:
  // id, flag, optional vector, step counter.
  HostSerializer::serialize(s, decisionData.has_value());
  if (decisionData) HostSerializer::serialize(s, *decisionData);
  HostSerializer::serialize(s, CurrentInteractionDurationSteps);
}

void AWaypointActionInteractable::Interactor::deserialize(HostSerializer& s) {
  const std::string id = HostSerializer::deserializeString(s);
  CharacterRegistry* r = registryOrNull();
  // Without a registry the survivor stays null. The interaction still holds its slot and counts on
  // to its end, which is why the stepping code tests the entity.
  Entity = r != nullptr ? r->getCharacterEntityById(id) : nullptr;
  decisionData.reset();
  if (HostSerializer::deserializeBool(s)) decisionData = HostSerializer::deserializeVector2(s);
  CurrentInteractionDurationSteps = HostSerializer::deserializeInt(s);
}

void AWaypointActionInteractable::reflect(engine::TypeBuilder<AWaypointActionInteractable>& t) {
  t.notAddable();
  Vt::Snapshots::snapshotProperty(t, "yieldingInteractors", &AWaypointActionInteractable::yieldingInteractors,
                                  &AWaypointActionInteractable::setYieldingInteractors);
}

// Running interactions and the registration flag are not copied: a copy starts with all slots free
// and registers itself when it is enabled.
AWaypointActionInteractable::AWaypointActionInteractable(const AWaypointActionInteractable& o)
    : AWaypointAction(o),
      interactionSlots(o.interactionSlots),
      interactionDurationSteps(o.interactionDurationSteps),
      interactionStartEvent(o.interactionStartEvent),
      interactionEventStep(o.interactionEventStep),
      interactionPerformEvent(o.interactionPerformEvent),
      interactionEndEvent(o.interactionEndEvent),
      _interactionOffset(o._interactionOffset) {}

engine::Vec2 AWaypointActionInteractable::interactionPoint() const {
  const engine::Vec3 p = transform().position();
  return {p.x + _interactionOffset.x, p.y + _interactionOffset.y};
}

int32_t AWaypointActionInteractable::order() const {
  return toOrder(MornConsistentServicesOrder::Order::WaypointActionStep);
}

AWaypointActionInteractable::Action AWaypointActionInteractable::beforePhysics2D() const {
  // The callback holds a plain pointer to this action, so the action has to be unregistered before
  // it goes away; disabling does that.
  auto* self = const_cast<AWaypointActionInteractable*>(this);
  return [self] { self->stepInteractors(); };
}

void AWaypointActionInteractable::onEnable() {
  AWaypointAction::onEnable();
  // The counter is compared for equality and ends at the duration, so a later event step would
  // never be reached. With a duration of 100, an event step of 150 becomes 100 and the effect
  // comes in the ending step.
  if (interactionEventStep > interactionDurationSteps) interactionEventStep = interactionDurationSteps;
  if (!registered_) {
    PhysicsStepper::registerConsistentService(this);
    registered_ = true;
  }
}

void AWaypointActionInteractable::onDisable() {
  if (registered_) {
    PhysicsStepper::unRegisterConsistentService(this);
    registered_ = false;
  }
  AWaypointAction::onDisable();
}

void AWaypointActionInteractable::sendEvent(Protagonist& entity, const std::string& eventName) {
  // A blank name means that no event is authored for this moment.
  if (Vt::Essentials::detail::isNullOrWhiteSpace(eventName)) return;
  entity.handleEvent(entity.lookDirection(), eventName);
}

void AWaypointActionInteractable::aimSurvivor(Interactor& interactor) {
  Protagonist* entity = interactor.Entity.get();
  if (entity == nullptr) return;
  const engine::Vec2 d = parseDecisionData(interactor.decisionData);
  // Zero counts as left: aiming straight up, or having no aim data at all, flips the survivor.
  entity->setFlipped(!(d.x > 0.0f));
  entity->setAimDirection(d);
}

void AWaypointActionInteractable::perform(const Character& character, Protagonist& entity,
                                          const DecisionData& decisionData) {
  (void)character;
  if (Waypoint* w = correspondingWaypoint()) placeSurvivor(entity, w->transform().position());
  Interactor interactor;
  interactor.Entity = &entity;
  interactor.decisionData = decisionData;
  // The hook gets the interactor before it is stored, so whatever it changes there is carried into
  // the list.
  _preparePerform(interactor);
  entity.setEntityController(nullptr);
  entity.performWaypointAction();
  sendEvent(entity, interactionStartEvent);
  yieldingInteractors_.push_back(std::move(interactor));
}

bool AWaypointActionInteractable::canPerformIgnoringSlots(const Character& character) const {
  if (!character.isSkilled(actionType())) return false;
  // Without an ammunition handler the action is not limited by ammunition.
  if (LevelAmmunitionHandler* ammo = ammunitionOrNull(); ammo != nullptr && !ammo->canPerform(actionType())) return false;
  return _canPerform(character);
}

bool AWaypointActionInteractable::canPerform(const Character& character) const {
  // The order of the tests is the documented one; all of them are free of side effects.
  if (!character.isSkilled(actionType())) return false;
  if (static_cast<int32_t>(yieldingInteractors_.size()) >= interactionSlots) return false;
  return canPerformIgnoringSlots(character);
}

// True only when the slots are full and every other test passes. With one slot and one interaction
// running, a skilled survivor with ammunition left is told to wait rather than refused.
bool AWaypointActionInteractable::onlyBusy(const Character& character) const {
  return static_cast<int32_t>(yieldingInteractors_.size()) >= interactionSlots && canPerformIgnoringSlots(character);
}

// Counters are tested before they are raised. With event step 50 and duration 100, the first call
// sees 0, the 51st brings about the effect and the 101st ends the interaction. If both values are
// equal, the effect still comes before the end.
void AWaypointActionInteractable::stepInteractors() {
  // Index loop: an ending interaction is removed while the list is walked.
  for (std::size_t i = 0; i < yieldingInteractors_.size();) {
    Interactor& it = yieldingInteractors_[i];
    Protagonist* entity = it.Entity.get();
    if (it.CurrentInteractionDurationSteps == interactionEventStep) {
      // Ammunition is spent here and not at the start. This and the effect happen even if the
      // survivor is gone; only its event is left out.
      if (LevelAmmunitionHandler* ammo = ammunitionOrNull()) ammo->perform(actionType());
      performInteraction(it);
      if (entity != nullptr) sendEvent(*entity, interactionPerformEvent);
    }
    if (it.CurrentInteractionDurationSteps == interactionDurationSteps) {
      // Erasing first frees the slot before the calls below can ask for it. The interactor
      // reference is invalid from here on, so only the entity pointer taken earlier is used. The
      // index stays, as the next interactor has moved into its place.
      yieldingInteractors_.erase(yieldingInteractors_.begin() + static_cast<std::ptrdiff_t>(i));
      if (entity == nullptr) continue;
      entity->finishedWaypointAction();
      sendEvent(*entity, interactionEndEvent);
      Waypoint* w = correspondingWaypoint();
      CharacterRegistry* r = registryOrNull();
      const Character* c = r != nullptr ? r->getCharacterOfEntity(entity) : nullptr;
      // A survivor that has left the waypoint, or has no character in the registry, gets no new
      // decision.
      if (w != nullptr && c != nullptr && w->entityStillIntersecting(*entity))
        if (DecisionHandler* d = DecisionHandler::existingInstance()) d->addOutstandingDecision(*c, *entity, *w);
      continue;
    }
    ++it.CurrentInteractionDurationSteps;
    ++i;
  }
}

}  // namespace Morn::Tactics
