/*
 * Drives the tactic screen from the selected character, waypoint and slot. Entering the tactic
 * state selects what needs a decision next, a change of the selected slot rebuilds the list of its
 * possible actions, and the resume button returns to the tactic state while decisions are
 * outstanding. The visibilities compare the same bindings and slot states to show or hide marks.
 * The decision handler is the shared source for available actions, required slots and outstanding
 * decisions.
 */
#include "tactics/widgets/tactic_mode_widgets.h"

#include <algorithm>

#include "core/scene_helpers/scene_object_extensions.h"
#include "engine/base/log.h"
#include "engine/scene/instantiate.h"
#include "engine/ui/canvas.h"
#include "framework/lifecycle/initializer.h"
#include "scenes/serialization/vt_scene_serialization.h"
#include "tactics/actions/waypoint_action_direction.h"
#include "tactics/characters/character_registry.h"
#include "tactics/decisions/decision_handler.h"

namespace Morn::Tactics {

// Gives the text used for entry names and for the duplicate-mapping error.
std::string waypointActionTypeName(WaypointActionType type) {
  switch (type) {
    case WaypointActionType::Move: return "Move";
    case WaypointActionType::Throw_Grenade: return "Throw_Grenade";
    case WaypointActionType::Shoot_Crossbow: return "Shoot_Crossbow";
    case WaypointActionType::Throw_Radio: return "Throw_Radio";
    case WaypointActionType::Shoot_Bow: return "Shoot_Bow";
    case WaypointActionType::Operate: return "Operate";
  }
  // Reached by a value without a case, which is shown as its number: a value of 99 would give
  // "99".
  return std::to_string(static_cast<int32_t>(type));
}

// --- action choices ---

engine::Routine SlotDecisionsListCreator::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(selectedSlotBinding, selectedSlotBindingName, false, true, true),
                   getService(decisionHandler, {}, false, true, false)};
  // Emptied first so that a repeated run does not take its own earlier entries for duplicates.
  prefabLookup.clear();
  for (const auto& m : decisionActionPrefabsMapping) {
    // The first mapping of a type wins: with Move mapped to A and then to B, A stays and B is only
    // logged.
    const bool taken = std::any_of(prefabLookup.begin(), prefabLookup.end(), [&](const auto& e) { return e.first == m.actionType; });
    if (taken) {
      engine::Log::error("[SlotDecisionsListCreator] Action type " + waypointActionTypeName(m.actionType) +
                             " is mapped twice; the first template is used",
                         this);
      continue;
    }
    prefabLookup.emplace_back(m.actionType, m.prefab.get());
  }
}

void SlotDecisionsListCreator::onDisableEx() {
  // Forgets the shown slot, so the next service change with a slot rebuilds the list even if it is
  // the same slot.
  slotIdx_ = -1;
  InitializationBehaviour<>::onDisableEx();
}

void SlotDecisionsListCreator::onServiceChanged() {
  InitializationBehaviour<>::onServiceChanged();
  WaypointDecisionSlot* slot = selectedSlotBinding != nullptr && selectedSlotBinding->isBound() ? selectedSlotBinding->data() : nullptr;
  if (slot == nullptr) {
    // The id -1 means that no slot is shown, so repeated changes without a slot clear the list
    // only once.
    if (slotIdx_ != -1) {
      slotIdx_ = -1;
      Rebuild();
    }
    return;
  }
  // Notifications that leave the slot unchanged keep the entries: the ids 3, 3, 5 in turn rebuild
  // on the first and the last.
  if (slot->uniqueSlotId() == slotIdx_) return;
  slotIdx_ = slot->uniqueSlotId();
  Rebuild();
}

void SlotDecisionsListCreator::Rebuild() {
  Vt::Essentials::ExtensionMethods::destroyChildrenImmediate(transform());
  // The canvases list the old graphics until their next layout: a pointer query in this
  // frame must not reach them.
  engine::ui::Canvas::forceUpdateCanvases();
  WaypointDecisionSlot* slot = selectedSlotBinding != nullptr && selectedSlotBinding->isBound() ? selectedSlotBinding->data() : nullptr;
  // Checked after the clearing, so without a slot or handler the list ends up empty.
  if (slot == nullptr || !decisionHandler) return;
  const std::vector<AWaypointAction*> actions = decisionHandler->getSlotAvailableWaypointActions(*slot);
  // Stays locked until the function returns, covering the delete entry as well as the action
  // entries.
  auto unlock = Vt::Essentials::Initializer::lock();
  for (AWaypointAction* action : actions) {
    auto it = std::find_if(prefabLookup.begin(), prefabLookup.end(), [&](const auto& e) { return e.first == action->actionType(); });
    // An action whose type has no template gets no entry; the others are still listed.
    if (it == prefabLookup.end() || it->second == nullptr) continue;
    engine::SceneObject& entry = engine::instantiate(*it->second, engine::InstantiateOptions{.parent = &transform()});
    std::string name = waypointActionTypeName(action->actionType());
    // Several actions can share a type, so the direction is added to tell them apart: a Move
    // action is named "Move_" followed by its direction's name.
    if (auto* move = dynamic_cast<WaypointActionDirection*>(action)) name += "_" + engine::enumName(move->direction);
    entry.setName(name);
    entry.setActive(true);
    if (auto* b = entry.getComponentInChildren<Vt::Essentials::RootBinding<AWaypointAction*>>(true)) b->setImmediate(action);
  }
  // The delete entry comes last, and only for a slot that may stay empty and has a saved decision
  // to remove.
  if (!decisionHandler->isRequiredSlot(*slot) && slot->decisionSaved() && deleteSlotDecisionPrefab) {
    engine::SceneObject& remove = engine::instantiate(*deleteSlotDecisionPrefab, engine::InstantiateOptions{.parent = &transform()});
    remove.setActive(true);
  }
}

// --- selection on entering the tactic state ---

engine::Routine CriticalDecisionCharacterAndWaypointSetter::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(),
                   getService(selectedCharacterBinding, selectedCharacterBindingName, false, true, false),
                   getService(selectedWaypointBinding, selectedWaypointBindingName, false, true, false),
                   getService(stateManager, {}, false, true, false), getService(decisionHandler, {}, false, true, false)};
}

void CriticalDecisionCharacterAndWaypointSetter::onEnableEx() {
  InitializationBehaviour<>::onEnableEx();
  // The flag keeps the subscription single and lets onDisableEx undo only what was really
  // subscribed.
  if (stateManager && !subscribed_) {
    stateManager->subscribeLayerStateChanged<&CriticalDecisionCharacterAndWaypointSetter::onLayerStateChanged>(this);
    subscribed_ = true;
  }
}

void CriticalDecisionCharacterAndWaypointSetter::onDisableEx() {
  if (stateManager && subscribed_)
    stateManager->unsubscribeLayerStateChanged<&CriticalDecisionCharacterAndWaypointSetter::onLayerStateChanged>(this);
  subscribed_ = false;
  InitializationBehaviour<>::onDisableEx();
}

void CriticalDecisionCharacterAndWaypointSetter::onServiceChanged() {
  InitializationBehaviour<>::onServiceChanged();
  Select();
}

void CriticalDecisionCharacterAndWaypointSetter::onLayerStateChanged(const Vt::Essentials::LayerStateTransition& t) {
  // Reacts only to entering the tactic state from another state of its layer; a transition from
  // that state to itself selects nothing.
  if (t.Layer == tacticMode.Layer && t.StateTo == tacticMode.State && t.StateFrom != tacticMode.State) Select();
}

void CriticalDecisionCharacterAndWaypointSetter::Select() {
  // Asks whether the registry exists before fetching it.
  CharacterRegistry* registry = CharacterRegistry::doesSingletonInstanceExist() ? CharacterRegistry::instance() : nullptr;
  if (registry == nullptr || registry->levelCharacters().empty() || !decisionHandler) return;
  const DecisionHandler::OutstandingDecisionData d = decisionHandler->getNextOutstandingDecisionData();
  // An outstanding decision replaces whatever was selected, for each of the two bindings that is
  // present.
  if (d.valid) {
    if (selectedCharacterBinding != nullptr) selectedCharacterBinding->setImmediate(d.character);
    if (selectedWaypointBinding != nullptr) selectedWaypointBinding->setImmediate(d.waypoint);
    return;
  }
  // From here on only empty selections are filled, so a choice already made survives.
  if (!alwaysSetCharacterAndWaypoint) return;
  if (selectedCharacterBinding != nullptr && selectedCharacterBinding->data() == nullptr)
    selectedCharacterBinding->setImmediate(registry->levelCharacters().front());
  if (selectedWaypointBinding != nullptr && !selectedWaypointBinding->data()) {
    Waypoint* first = nullptr;
    if (engine::SceneObject* root = Vt::Serializer::VtSceneSerialization::deserializationRootObject())
      for (Waypoint* w : root->getComponentsInChildren<Waypoint>(false))
        if (w->isActiveAndEnabled()) {
          first = w;
          break;
        }
    // Without an active waypoint this sets a reference made from null.
    selectedWaypointBinding->setImmediate(WaypointRef(first));
  }
}

// --- resume ---

engine::Routine AllCriticalDecisionsHandeledLayerButton::awakeEx() {
  co_yield WaitAll{StateButton_AdditionalDisabledStates::awakeEx(), getService(decisionHandler, {}, false, true, false)};
}

void AllCriticalDecisionsHandeledLayerButton::onClicked() {
  // While decisions are outstanding the click goes to the tactic state instead of doing the
  // button's normal work. Without a handler the check is skipped and the normal click runs.
  if (decisionHandler && !decisionHandler->allOutstandingDecisionsHandled()) {
    if (Vt::Essentials::StateManager* m = stateManager()) m->set(tacticState);
    return;
  }
  StateButton_AdditionalDisabledStates::onClicked();
}

// --- marks ---

void SelectedWaypointActionVisibility::onServiceChanged() {
  Visibility::onServiceChanged();
  if (Source == nullptr || Source2 == nullptr || !Source->isBound() || !Source2->isBound() || Source2->data() == nullptr) {
    setVisible(invert);  // hidden, whatever the invert says
    return;
  }
  // Compares pointers, so another action of the same type does not match.
  setVisible(Source2->data()->selectedAction() == Source->data());
}

void WaypointActionTypeVisibility::onServiceChanged() {
  Visibility::onServiceChanged();
  if (Source == nullptr || !Source->isBound() || Source->data() == nullptr) {
    // Passing invert cancels the inversion: true is turned into false, and false stays false.
    setVisible(invert);
    return;
  }
  // An empty visibleOn matches no type.
  setVisible(std::find(visibleOn.begin(), visibleOn.end(), Source->data()->actionType()) != visibleOn.end());
}

void SlotDecisionSavedVisibility::onServiceChanged() {
  Visibility::onServiceChanged();
  if (Source == nullptr || !Source->isBound() || Source->data() == nullptr) {
    setVisible(invert);
    return;
  }
  // Only this result is subject to invert; the case without a slot above is hidden either way.
  setVisible(Source->data()->decisionSaved());
}

void SelectedDecisionSlotVisibility::onServiceChanged() {
  Visibility::onServiceChanged();
  WaypointDecisionSlot* a = Source != nullptr && Source->isBound() ? Source->data() : nullptr;
  WaypointDecisionSlot* b = Source2 != nullptr && Source2->isBound() ? Source2->data() : nullptr;
  // Two missing slots would compare equal, so they are ruled out before the comparison.
  if (a == nullptr || b == nullptr) {
    setVisible(invert);
    return;
  }
  setVisible(a == b);
}

void ShowWaypointSlotsPreviewVisibility::onServiceChanged() {
  Visibility::onServiceChanged();
  const Character* c = Source != nullptr && Source->isBound() ? Source->data() : nullptr;
  Waypoint* w = Source2 != nullptr && Source2->isBound() ? Source2->data().get() : nullptr;
  DecisionHandler* handler = Source3.get();
  if (c == nullptr || w == nullptr || handler == nullptr) {
    setVisible(invert);
    return;
  }
  bool any = false;
  // One slot that is handled, saved or required is enough. If the character has no slots at this
  // waypoint, the result stays false.
  for (WaypointDecisionSlot* s : handler->getCharacterWaypointSlots(*c, *w))
    any = any || s->handled() || s->decisionSaved() || handler->isRequiredSlot(*s);
  setVisible(any);
}

}  // namespace Morn::Tactics
