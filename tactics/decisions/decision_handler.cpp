/*
 * Turns survivors arriving at waypoints into performed actions. A waypoint's request puts the
 * survivor on the waiting list; updateConsistent looks up a slot for each waiting survivor and
 * asks for the tactic state if a decision is missing, and beforePhysics2D performs the decisions
 * and empties the list. Both go through nextSlot, as do the query methods, and it is not a pure
 * read: it can create rows and fill, replace or clear decisions. rows_ owns the slots and
 * allSlots_ points into them, so the two must change together. Saved decisions read before
 * survivors are registered wait as raw bytes in pendingSaved_.
 */
#include "tactics/decisions/decision_handler.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <stdexcept>

#include "engine/base/log.h"
#include "entities/humanoid/physics_entity_protagonist.h"
#include "scenes/serialization/vt_scene_references.h"
#include "simulation/snapshots/component_snapshot_attribute.h"
#include "simulation/stepper/physics_stepper.h"
#include "tactics/actions/waypoint_action.h"
#include "tactics/actions/waypoint_action_direction.h"
#include "tactics/ammunition/level_ammunition_handler.h"
#include "tactics/areas/waypoint.h"
#include "tactics/characters/character_registry.h"

namespace Morn::Tactics {

using Vt::Essentials::LayerStateTransition;
using Vt::GameSDK::ConsistentPhysics::MornConsistentServicesOrder;
using Vt::GameSDK::ConsistentPhysics::PhysicsStepper;
using Vt::Serializer::HostSerializer;

void DecisionHandler::reflect(engine::TypeBuilder<DecisionHandler>& t) {
  Vt::Snapshots::snapshotProperty(t, "HandeledWaypointActionSlots", &DecisionHandler::handledWaypointActionSlots,
                                  &DecisionHandler::setHandledWaypointActionSlots);
  // The getter is constant and the setter ignores its value; the property exists so that restoring
  // a snapshot calls the setter.
  Vt::Snapshots::snapshotProperty(t, "outstandingDecisionsDirtyWorkaroundReset",
                                  &DecisionHandler::outstandingDecisionsDirtyWorkaroundReset,
                                  &DecisionHandler::setOutstandingDecisionsDirtyWorkaroundReset);
}

DecisionHandler* DecisionHandler::existingInstance() {
  return doesSingletonInstanceExist() ? instance() : nullptr;
}

DecisionHandler::DecisionHandler() = default;

DecisionHandler::DecisionHandler(const DecisionHandler& o)
    : Vt::Essentials::SingletonInitializationBehaviour<DecisionHandler>(o),
      clearSavedDecisionsOnLayerStates(o.clearSavedDecisionsOnLayerStates),
      tacticModeLevelState(o.tacticModeLevelState),
      errorLevelState(o.errorLevelState),
      autoDecisionMode(o.autoDecisionMode),
      stateManagerName(o.stateManagerName),
      decisionInvalidReasonsBindingName(o.decisionInvalidReasonsBindingName) {}

DecisionHandler::~DecisionHandler() = default;

// ---------------------------------------------------------------- lifecycle

engine::Routine DecisionHandler::awakeEx() {
  co_yield WaitAll{Vt::Essentials::SingletonInitializationBehaviour<DecisionHandler>::awakeEx(),
                   getService(stateManager, stateManagerName, false, true, false),
                   getService(levelAmmunitionHandler, std::string(), false, true, false),
                   getService(decisionInvalidReasonsBinding, decisionInvalidReasonsBindingName, false, true, false)};
}

void DecisionHandler::onEnableEx() {
  Vt::Essentials::SingletonInitializationBehaviour<DecisionHandler>::onEnableEx();
  // The flag pairs each registration with one removal, so the stepper does not get the handler
  // twice.
  if (!registered_) {
    PhysicsStepper::registerConsistentService(this);
    registered_ = true;
  }
  subscribe();
  // The callback captures this, so onDisableEx replaces it with an empty one before the handler
  // goes out of use.
  Waypoint::setDecisionRequester([this](const Character& c, Protagonist& e, Waypoint& w) { addOutstandingDecision(c, e, w); });
}

void DecisionHandler::onDisableEx() {
  Waypoint::setDecisionRequester({});
  if (registered_) {
    PhysicsStepper::unRegisterConsistentService(this);
    registered_ = false;
  }
  unsubscribe();
  Vt::Essentials::SingletonInitializationBehaviour<DecisionHandler>::onDisableEx();
}

void DecisionHandler::setStateManager(Vt::Essentials::StateManager* manager) {
  // Must run before the pointer changes, because unsubscribe works on the manager currently held.
  unsubscribe();
  stateManager = manager;
  // While disabled only the pointer is stored; onEnableEx subscribes later.
  if (isActiveAndEnabled()) subscribe();
}

void DecisionHandler::subscribe() {
  if (subscribed_ || !stateManager) return;
  stateManager->subscribeLayerStateChanged<&DecisionHandler::onLayerStateChanged>(this);
  subscribed_ = true;
}

void DecisionHandler::unsubscribe() {
  if (!subscribed_) return;
  if (stateManager) stateManager->unsubscribeLayerStateChanged<&DecisionHandler::onLayerStateChanged>(this);
  // Reset even when the manager is already gone, so that a new one can be subscribed to.
  subscribed_ = false;
}

void DecisionHandler::onLayerStateChanged(const LayerStateTransition& transition) {
  // The first matching state is enough, as clearAll leaves nothing for a second match to clear.
  for (const auto& state : clearSavedDecisionsOnLayerStates)
    if (transition == LayerStateTransition::fromAnyToSpecific(state)) {
      clearAll();
      return;
    }
}

// ---------------------------------------------------------------- rows and slots

DecisionHandler::Row* DecisionHandler::findRow(const Character* character, const Waypoint* waypoint) {
  // Compares the raw key rather than the reference, so a lookup does not depend on the reference
  // still resolving.
  for (auto& row : rows_)
    if (row->character == character && row->key == waypoint) return row.get();
  return nullptr;
}

// Leaves the row's slots null. The caller has to create them all and list them in allSlots_ before
// anyone else uses the row. The row sits behind a unique_ptr, so the returned reference survives
// growth of rows_.
DecisionHandler::Row& DecisionHandler::addRow(const Character* character, Waypoint* waypoint) {
  auto row = std::make_unique<Row>();
  row->character = character;
  row->waypoint = waypoint;
  row->key = waypoint;
  rows_.push_back(std::move(row));
  return *rows_.back();
}

// Asking is enough to create the row, even if no decision follows. The returned pointers are owned
// by the row and last until clearAll or deserialize drops it.
DecisionHandler::SlotRow DecisionHandler::getCharacterWaypointSlots(const Character& character, Waypoint& waypoint) {
  Row* row = findRow(&character, &waypoint);
  if (row == nullptr) {
    row = &addRow(&character, &waypoint);
    for (int32_t i = 0; i < WaypointDecisionSlot::kSlotsPerRow; ++i) {
      row->slots[static_cast<std::size_t>(i)] = std::make_unique<WaypointDecisionSlot>(&character, &waypoint, i);
      allSlots_.push_back(row->slots[static_cast<std::size_t>(i)].get());
    }
  }
  SlotRow out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = row->slots[i].get();
  return out;
}

void DecisionHandler::setWaypointDecision(WaypointDecisionSlot& slot, AWaypointAction* action, bool isAutoDecision) {
  slot.setDecision(action, isAutoDecision);
  slot.setChanged();
  setChanged();
}

bool DecisionHandler::hasAnyDecisionSaved() const {
  // Saved decisions not yet read back count as saved (at least one record beyond the count).
  if (pendingSaved_) return pendingSaved_->size() > 4;
  return std::any_of(allSlots_.begin(), allSlots_.end(), [](const WaypointDecisionSlot* s) { return s->decisionSaved(); });
}

// Waiting saved bytes are dropped too; otherwise the next run start would bring the cleared
// decisions back. The waiting survivors stay listed, and nextSlot makes new rows for them on
// demand.
void DecisionHandler::clearAll() {
  pendingSaved_.reset();
  allSlots_.clear();
  rows_.clear();
  setChanged();
}

// ---------------------------------------------------------------- waiting survivors

void DecisionHandler::addOutstandingDecision(const Character& character, Protagonist& entity, Waypoint& waypoint) {
  // Compares the character alone, so a survivor has at most one entry and the query methods may
  // stop at their first match.
  for (const auto& d : OutstandingDecisions)
    if (d.character == &character) return;
  OutstandingDecisionData d;
  d.valid = true;
  d.character = &character;
  d.entity = &entity;
  d.waypoint = &waypoint;
  // Taken on arrival, because the survivor may look elsewhere by the time the automatic rule
  // compares directions.
  d.entryDirection = entity.lookDirection();
  OutstandingDecisions.push_back(std::move(d));
}

// Lists the waypoint's actions in their authored order, replacing what was in out. performingNow
// chooses the test: canPerform asks about the present moment, isSkilled only about the character,
// which suits planning ahead.
void DecisionHandler::performableActions(const WaypointDecisionSlot& slot, bool performingNow,
                                         std::vector<AWaypointAction*>& out) {
  out.clear();
  Waypoint* waypoint = slot.correspondingWaypoint();
  const Character* character = slot.correspondingCharacter();
  if (waypoint == nullptr || character == nullptr) return;
  LevelAmmunitionHandler* ammo = levelAmmunitionHandler;
  if (ammo == nullptr && LevelAmmunitionHandler::doesSingletonInstanceExist()) ammo = LevelAmmunitionHandler::instance();
  for (const auto& ref : waypoint->waypointActions()) {
    AWaypointAction* action = ref.get();
    if (action == nullptr) continue;
    // Without an ammunition handler no type is filtered out.
    if (ammo != nullptr && !ammo->ammunitionInLevel(action->actionType())) continue;
    const bool keep = performingNow ? action->canPerform(*character) : character->isSkilled(action->actionType());
    if (keep) out.push_back(action);
  }
}

// Empties the slot first, so an earlier choice does not survive when the rule finds nothing. With
// performable actions {shoot, move left, move right} and entry right,
// FirstDirectionInSameDirection takes move right, while SingleDirectionAction takes none because
// there are three.
void DecisionHandler::tryFillAutoDecisionSlot(WaypointDecisionSlot& slot, Directions::Direction entry,
                                              const std::vector<AWaypointAction*>& performable) {
  slot.setDecision(nullptr, false);
  if (autoDecisionMode == AutoDecisionMode::FirstDirectionInSameDirection) {
    for (AWaypointAction* action : performable) {
      auto* move = dynamic_cast<WaypointActionDirection*>(action);
      if (move != nullptr && move->getDirection() == entry) {
        setWaypointDecision(slot, move, true);
        return;
      }
    }
  } else if (autoDecisionMode == AutoDecisionMode::SingleDirectionAction) {
    // A sole action is taken whatever its kind; with none or several the slot stays empty.
    if (performable.size() == 1) setWaypointDecision(slot, performable.front(), true);
  }
}

// Finds the slot a waiting survivor uses next and brings its decision up to date. An empty slot is
// offered to the automatic rule, an automatic decision is worked out again, and a player's
// decision is kept while it can be performed or is merely busy. Callers go by ready; validity
// matters only when ready is false.
DecisionHandler::NextSlot DecisionHandler::nextSlot(const OutstandingDecisionData& decision) {
  NextSlot out;
  Waypoint* waypoint = decision.waypoint.get();
  // A missing character or waypoint gives a null slot that is not ready, so callers check slot
  // before using it.
  if (decision.character == nullptr || waypoint == nullptr) return out;
  const Character& c = *decision.character;
  const SlotRow row = getCharacterWaypointSlots(c, *waypoint);
  // The first unhandled slot wins: with slots 0 and 1 handled, slot 2 is next. Once all are
  // handled the last slot of the row is used again.
  WaypointDecisionSlot* slot = row.back();
  for (WaypointDecisionSlot* s : row)
    if (!s->handled()) {
      slot = s;
      break;
    }
  out.slot = slot;
  // Filled before the branches because each automatic fill below reads this shared list; the next
  // nextSlot call overwrites it.
  performableActions(*slot, true, scratchActions_);
  if (!slot->decisionSaved()) {
    tryFillAutoDecisionSlot(*slot, decision.entryDirection, scratchActions_);
    out.validity = slot->decisionSaved() ? DecisionValidity::Valid : DecisionValidity::NotSet;
  } else if (AWaypointAction* chosen = slot->selectedAction(); chosen->canPerform(c)) {
    // What fitted earlier may no longer be the rule's answer. If a second action has become
    // performable, SingleDirectionAction empties the slot and the survivor waits for the player.
    if (slot->autoDecisionFlag()) tryFillAutoDecisionSlot(*slot, decision.entryDirection, scratchActions_);
    out.validity = DecisionValidity::NotSet;
  } else {
    // Both values are read before the slot is refilled, so the reason describes the choice that
    // failed and not its replacement.
    const bool busy = chosen->onlyBusy(c);
    const DecisionValidity reason = busy ? DecisionValidity::InteractionBusy : chosen->unavailableReason();
    if (busy && !slot->autoDecisionFlag()) {
      // The player's choice is only taken for now: kept, and the run waits for the player.
      out.validity = reason;
      out.ready = false;
      return out;
    }
    // An automatic choice that no longer fits is not the player's: nothing was set by them.
    const bool wasAutomatic = slot->autoDecisionFlag();
    tryFillAutoDecisionSlot(*slot, decision.entryDirection, scratchActions_);
    out.validity = wasAutomatic ? DecisionValidity::NotSet : reason;
  }
  out.ready = slot->decisionSaved();
  return out;
}

// An empty waiting list counts as handled. Stops at the first survivor that is not ready, so later
// ones are not brought up to date by this call.
bool DecisionHandler::allOutstandingDecisionsHandled() {
  for (std::size_t i = 0; i < OutstandingDecisions.size(); ++i)
    if (!nextSlot(OutstandingDecisions[i]).ready) return false;
  return true;
}

// Calls nextSlot for the survivors up to the match, so a question about one slot can also fill
// automatic decisions in others.
bool DecisionHandler::isRequiredSlot(const WaypointDecisionSlot& slot) {
  for (std::size_t i = 0; i < OutstandingDecisions.size(); ++i)
    if (nextSlot(OutstandingDecisions[i]).slot == &slot) return true;
  return false;
}

bool DecisionHandler::extraSlotNeeded(const Character& character, const Waypoint& waypoint) {
  for (std::size_t i = 0; i < OutstandingDecisions.size(); ++i) {
    const auto& d = OutstandingDecisions[i];
    if (d.character != &character || d.waypoint.get() != &waypoint) continue;
    const NextSlot n = nextSlot(d);
    return n.slot != nullptr && n.slot->isExtraSlot();
  }
  return false;
}

// Null has two meanings here: the survivor does not wait at this waypoint, or its next slot is
// already decided.
WaypointDecisionSlot* DecisionHandler::getBestMatchingDecisionSlot(const Character& character, const Waypoint& waypoint) {
  for (std::size_t i = 0; i < OutstandingDecisions.size(); ++i) {
    const auto& d = OutstandingDecisions[i];
    if (d.character != &character || d.waypoint.get() != &waypoint) continue;
    const NextSlot n = nextSlot(d);
    return n.slot != nullptr && !n.ready ? n.slot : nullptr;
  }
  return nullptr;
}

DecisionHandler::OutstandingDecisionData DecisionHandler::getNextOutstandingDecisionData() {
  for (std::size_t i = 0; i < OutstandingDecisions.size(); ++i)
    if (!nextSlot(OutstandingDecisions[i]).ready) return OutstandingDecisions[i];
  return {};
}

std::vector<AWaypointAction*> DecisionHandler::getSlotAvailableWaypointActions(const WaypointDecisionSlot& slot) {
  std::vector<AWaypointAction*> out;
  // isRequiredSlot is evaluated before the list is built, so any automatic fill it causes has
  // happened by then.
  performableActions(slot, isRequiredSlot(slot), out);
  return out;
}

// ---------------------------------------------------------------- the step

int32_t DecisionHandler::order() const { return toOrder(MornConsistentServicesOrder::Order::DecisionSystem); }

DecisionHandler::Action DecisionHandler::initializeSimulation() const {
  // The stepper's hooks are const but the work is not. The returned closure holds a plain pointer,
  // so it must not outlive the handler.
  auto* self = const_cast<DecisionHandler*>(this);
  return [self] {
    // Saved decisions are read at the latest here, before the first step can need a slot.
    // Survivors still waiting from an earlier run are then forgotten.
    self->resolvePendingDecisions();
    self->OutstandingDecisions.clear();
  };
}

DecisionHandler::Action DecisionHandler::beforePhysics2D() const {
  auto* self = const_cast<DecisionHandler*>(this);
  return [self] { self->handleOutstandingDecisions(); };
}

DecisionHandler::Action DecisionHandler::updateConsistent() const {
  auto* self = const_cast<DecisionHandler*>(this);
  return [self] { self->checkOutstandingDecisions(); };
}

void DecisionHandler::handleOutstandingDecisions() {
  for (std::size_t i = 0; i < OutstandingDecisions.size(); ++i) {
    // A copy, so the data stays valid even if performing the action changes the waiting list.
    const OutstandingDecisionData d = OutstandingDecisions[i];
    const NextSlot n = nextSlot(d);
    if (n.slot == nullptr || !n.slot->decisionSaved()) {
      engine::Log::error("[DecisionHandler] Unhandeled decision in HandleOutstandingDecisions must never happen!", this);
      // One missing decision ends the whole pass: survivors earlier in the list have already
      // acted, the rest are dropped, and the level goes to the error state.
      OutstandingDecisions.clear();
      if (stateManager) stateManager->set(errorLevelState);
      return;
    }
    WaypointDecisionSlot& slot = *n.slot;
    AWaypointAction* action = slot.selectedAction();
    // If the entity is gone the action is skipped, yet the slot still counts as handled.
    if (Protagonist* entity = d.entity.get()) action->perform(*d.character, *entity, slot.getActionMeta(action));
    slot.setHandled(true);
    if (slot.isExtraSlot()) {
      // The extra slot is emptied after use, so the next visit needs a new decision, whereas
      // regular slots keep theirs for later runs. This comes after perform, which still needs the
      // slot's action and its meta data.
      slot.clearSlot();
      setWaypointDecision(slot, nullptr, false);
    }
  }
  OutstandingDecisions.clear();
}

// Does not stop at the first gap, so the player sees every open slot at once: of three waiting
// survivors with one ready, two reasons are published.
void DecisionHandler::checkOutstandingDecisions() {
  invalidReasons_.clear();
  bool missing = false;
  for (std::size_t i = 0; i < OutstandingDecisions.size(); ++i) {
    const NextSlot n = nextSlot(OutstandingDecisions[i]);
    if (n.slot == nullptr || n.ready) continue;
    invalidReasons_[n.slot->uniqueSlotId()] = n.validity;
    missing = true;
  }
  // Published even when empty, so that reasons from the previous step disappear.
  publishInvalidReasons();
  if (missing && stateManager) stateManager->set(tacticModeLevelState);
}

void DecisionHandler::publishInvalidReasons() {
  if (decisionInvalidReasonsBinding != nullptr) decisionInvalidReasonsBinding->setImmediate(invalidReasons_);
}

// ---------------------------------------------------------------- snapshots

std::vector<int32_t> DecisionHandler::handledWaypointActionSlots() const {
  std::vector<int32_t> ids;
  for (const WaypointDecisionSlot* s : allSlots_)
    if (s->handled()) ids.push_back(s->uniqueSlotId());
  return ids;
}

// Sets every listed slot both ways: a slot whose id is not in the list becomes unhandled.
// Restoring {7} therefore leaves only the slot with id 7 handled, even if others were performed
// since. Decisions are not touched.
void DecisionHandler::setHandledWaypointActionSlots(const std::vector<int32_t>& ids) {
  for (WaypointDecisionSlot* s : allSlots_)
    s->setHandled(std::find(ids.begin(), ids.end(), s->uniqueSlotId()) != ids.end());
}

void DecisionHandler::setOutstandingDecisionsDirtyWorkaroundReset(bool value) {
  (void)value;
  // Restores to any later step keep the waiting survivors.
  if (PhysicsStepper::step() != 0) return;
  OutstandingDecisions.clear();
  invalidReasons_.clear();
  publishInvalidReasons();
}

}  // namespace Morn::Tactics

// ---------------------------------------------------------------- saved decisions

namespace Morn::Tactics {

namespace {
constexpr const char* kMissingActionText =
    "[WaypointActionDataContainer] AWaypointAction-Reference not found on deserialization!";

// A saved decision as read, before its survivor and waypoint are looked up.
struct SavedSlot {
  std::string characterId;
  int32_t waypointRef = -1;
  int32_t slotIdx = 0;
  bool autoDecision = false;
  AWaypointAction* action = nullptr;
  int32_t actionRef = -1;
  std::vector<WaypointActionDataContainer> data;
};

// Gives null both for -1, which serialize writes for "no action", and for a reference that is not
// a waypoint action.
AWaypointAction* resolveAction(int32_t refId) {
  if (refId == -1) return nullptr;
  return dynamic_cast<AWaypointAction*>(Vt::Serializer::VtSceneReferences::resolveReference(refId));
}

// Reads in exactly the order serialize writes; a change to one needs the same change in the other.
std::vector<SavedSlot> readSlots(HostSerializer& s) {
  std::vector<SavedSlot> out;
  // A record holds at least its string count, four int32s and a bool.
  const int32_t count = s.readCount(4 + 4 + 4 + 1 + 4 + 4);
  out.reserve(static_cast<std::size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    SavedSlot slot;
    slot.characterId = HostSerializer::deserializeString(s);
    slot.waypointRef = HostSerializer::deserializeInt(s);
    slot.slotIdx = HostSerializer::deserializeInt(s);
    slot.autoDecision = HostSerializer::deserializeBool(s);
    slot.actionRef = HostSerializer::deserializeInt(s);
    // A selected action that cannot be found only leaves the slot undecided, unlike missing aim
    // data below.
    slot.action = resolveAction(slot.actionRef);
    const int32_t dataCount = s.readCount(4);
    for (int32_t k = 0; k < dataCount; ++k) {
      AWaypointAction* action = resolveAction(HostSerializer::deserializeInt(s));
      // The action's meta type decides whether a vector follows. Without the action the position
      // of the next field is unknown, so the whole block is given up.
      if (action == nullptr) throw std::runtime_error(kMissingActionText);
      WaypointActionDataContainer c;
      c.action = action;
      if (action->metaType() == ActionMetaType::Vector2) c.meta = HostSerializer::deserializeVector2(s);
      slot.data.push_back(std::move(c));
    }
    out.push_back(std::move(slot));
  }
  return out;
}

CharacterRegistry* registryOrNull() {
  return CharacterRegistry::doesSingletonInstanceExist() ? CharacterRegistry::instance() : nullptr;
}
}  // namespace

void DecisionHandler::serialize(HostSerializer& s) const {
  if (pendingSaved_) {
    // Not yet read back (the survivors were not registered): written as they came.
    for (uint8_t b : *pendingSaved_) HostSerializer::serialize(s, b);
    return;
  }
  // The count goes first, so this loop must skip the same slots as the writing loop below.
  int32_t count = 0;
  for (const WaypointDecisionSlot* slot : allSlots_)
    if (!slot->isExtraSlot()) ++count;
  HostSerializer::serialize(s, count);
  for (const WaypointDecisionSlot* slot : allSlots_) {
    if (slot->isExtraSlot()) continue;
    const Character* c = slot->correspondingCharacter();
    const Waypoint* w = slot->correspondingWaypoint();
    HostSerializer::serialize(s, c != nullptr ? c->id() : std::string());
    HostSerializer::serialize(s, w != nullptr ? w->getRefID() : -1);
    HostSerializer::serialize(s, slot->slotIdx());
    HostSerializer::serialize(s, slot->autoDecisionFlag());
    // Undecided slots are written as well, with -1 as their action.
    HostSerializer::serialize(s, slot->selectedAction() != nullptr ? slot->selectedAction()->getRefID() : -1);
    // Aim data of actions that are gone would make the whole block unreadable.
    int32_t dataCount = 0;
    for (const auto& d : slot->actionData())
      if (d.action) ++dataCount;
    HostSerializer::serialize(s, dataCount);
    for (const auto& d : slot->actionData()) {
      if (!d.action) continue;
      HostSerializer::serialize(s, d.action->getRefID());
      // The reader expects a vector whenever the type is Vector2, so a zero vector stands in when
      // no aim was set.
      if (d.action->metaType() == ActionMetaType::Vector2) HostSerializer::serialize(s, d.meta.value_or(engine::Vec2{}));
    }
  }
}

void DecisionHandler::deserialize(HostSerializer& s) {
  rows_.clear();
  allSlots_.clear();
  pendingSaved_.reset();
  CharacterRegistry* registry = registryOrNull();
  if (registry == nullptr || registry->levelCharacters().empty()) {
    // The survivors register later in the level's start-up: read the block once they are there.
    const auto& bytes = s.byteArray();
    // The block is taken to reach the end of the buffer: at index 12 of 40 bytes, 28 are kept and
    // the index moves to 40.
    pendingSaved_.emplace(bytes.begin() + s.index(), bytes.end());
    s.setIndex(static_cast<int32_t>(bytes.size()));
    setChanged();
    return;
  }
  std::vector<SavedSlot> saved;
  try {
    saved = readSlots(s);
  } catch (const std::exception& e) {
    engine::Log::error(std::string("[DecisionHandler] ") + e.what(), this);
    saved.clear();
  }
  for (const SavedSlot& record : saved) {
    // Ids and references are resolved per record, so one lost survivor or waypoint costs only its
    // own decisions.
    const Character* character = registry->getCharacterById(record.characterId);
    auto* waypoint = dynamic_cast<Waypoint*>(Vt::Serializer::VtSceneReferences::resolveReference(record.waypointRef));
    if (character == nullptr || waypoint == nullptr) {
      engine::Log::warning("[DecisionHandler] Saved decision of '" + record.characterId + "' at waypoint " +
                               std::to_string(record.waypointRef) + " dropped: the level has no such " +
                               (character == nullptr ? "survivor" : "waypoint"),
                           this);
      continue;
    }
    // Regular slots only, as in serialize; the check also keeps the array index below in range.
    if (record.slotIdx < 0 || record.slotIdx >= WaypointDecisionSlot::kRegularSlots) continue;
    Row* row = findRow(character, waypoint);
    if (row == nullptr) row = &addRow(character, waypoint);
    auto slot = std::make_unique<WaypointDecisionSlot>(character, waypoint, record.slotIdx);
    slot->setDecision(record.action, record.autoDecision);
    slot->mutableActionData() = record.data;
    // If two records name the same slot the later one replaces the earlier. That is harmless to
    // allSlots_, which is filled only after this loop.
    row->slots[static_cast<std::size_t>(record.slotIdx)] = std::move(slot);
  }
  // Second pass: a row may have come with only some of its slots. The gaps, including the extra
  // slot, get fresh ones, because other methods use row slots without a null check.
  for (auto& row : rows_) {
    for (int32_t i = 0; i < WaypointDecisionSlot::kSlotsPerRow; ++i) {
      auto& slot = row->slots[static_cast<std::size_t>(i)];
      if (!slot) slot = std::make_unique<WaypointDecisionSlot>(row->character, row->key, i);
      allSlots_.push_back(slot.get());
    }
  }
  setChanged();
}

bool DecisionHandler::resolvePendingDecisions() {
  if (!pendingSaved_) return false;
  CharacterRegistry* registry = registryOrNull();
  // The same test as in deserialize, so the call below reads the block instead of putting it aside
  // again.
  if (registry == nullptr || registry->levelCharacters().empty()) return false;
  HostSerializer s(std::move(*pendingSaved_));
  // A moved-from optional still holds a value, so without the reset the block would go on counting
  // as waiting.
  pendingSaved_.reset();
  deserialize(s);
  return true;
}

}  // namespace Morn::Tactics
