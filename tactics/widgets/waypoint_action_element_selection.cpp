/*
 * Turns the selected slot's action into the cursor's selected element while a listed layer state
 * is on, and relays cursor movement to that action's input delegator. Service changes and layer
 * state changes both lead to Apply, which works out the claim from scratch and hands it to the
 * selection binding. The delegator announces itself to the binder while enabled, but listens to
 * the cursor only between _Register and _UnRegister.
 */
#include "tactics/widgets/waypoint_action_element_selection.h"

#include <algorithm>

#include "input/delegators/selected_element_input_delegator_binder.h"

namespace Morn::Tactics {

engine::Routine WaypointActionDataElementSelector::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(decisionSlotBinding, decisionSlotBindingName, false, true, true),
                   getService(stateManager, stateManagerName, false, true, false),
                   getService(selectableElementBinding, selectableElementBindingName, false, true, false)};
}

void WaypointActionDataElementSelector::onEnableEx() {
  InitializationBehaviour<>::onEnableEx();
  // The flag keeps repeated enabling from subscribing twice; onDisableEx clears it so the next
  // enable subscribes again.
  if (stateManager && !subscribed_) {
    stateManager->subscribeLayerStateChanged<&WaypointActionDataElementSelector::onLayerStateChanged>(this);
    subscribed_ = true;
  }
}

void WaypointActionDataElementSelector::onDisableEx() {
  if (stateManager && subscribed_)
    stateManager->unsubscribeLayerStateChanged<&WaypointActionDataElementSelector::onLayerStateChanged>(this);
  subscribed_ = false;
  InitializationBehaviour<>::onDisableEx();
}

void WaypointActionDataElementSelector::onServiceChanged() {
  InitializationBehaviour<>::onServiceChanged();
  Apply();
}

void WaypointActionDataElementSelector::onLayerStateChanged(const Vt::Essentials::LayerStateTransition& transition) {
  (void)transition;
  Apply();
}

// One matching layer is enough. An empty list matches nothing, so the selector then stays
// inactive.
bool WaypointActionDataElementSelector::inActiveState() {
  if (!stateManager) return false;
  return std::any_of(activeLayerStates.begin(), activeLayerStates.end(), [this](const Vt::Essentials::LayerState& s) {
    return stateManager->getState(s.Layer) == s.State;
  });
}

void WaypointActionDataElementSelector::Apply() {
  WaypointDecisionSlot* slot = decisionSlotBinding != nullptr && decisionSlotBinding->isBound() ? decisionSlotBinding->data() : nullptr;
  // Set before SetImmediate, so Active() already gives the new answer if the binding asks during
  // that call. It depends on the slot and state alone: a slot without a selected action is still
  // active and passes a null element.
  active_ = slot != nullptr && inActiveState();
  Vt::GameSDK::ISelectableElement* element = active_ ? slot->selectedAction() : nullptr;
  if (selectableElementBinding) selectableElementBinding->SetImmediate(element, this);
}

// --- delegator ---

engine::Routine WaypointActionInputDelegator_Remap::awakeEx() {
  co_yield WaitAll{AInputDelegator_Remap::awakeEx(), getService(cursorPosition, {}, false, true, false)};
}

void WaypointActionInputDelegator_Remap::onEnableEx() {
  AInputDelegator_Remap::onEnableEx();
  Vt::GameSDK::PlayerInput::SelectedElementInputDelegatorBinder::RegisterExternalInputDelegator(this);
  external_ = true;
}

void WaypointActionInputDelegator_Remap::onDisableEx() {
  AInputDelegator_Remap::onDisableEx();
  if (external_) Vt::GameSDK::PlayerInput::SelectedElementInputDelegatorBinder::UnRegisterExternalInputDelegator(this);
  external_ = false;
}

void WaypointActionInputDelegator_Remap::_Register() {
  AInputDelegator_Remap::_Register();
  // The remembered cursor doubles as the subscribed mark, so a second registration adds no second
  // handler.
  if (!cursorPosition || subscribedCursor_) return;
  cursorToken_ = cursorPosition->CursorPositionChanged_SS.add([this](engine::Vec2) {
    // The event's own argument is ignored; the position is read from the cursor at the time of the
    // call.
    if (auto* c = subscribedCursor_.get()) CursorPositionChanged.invoke(c->CursorPosition_SS());
  });
  subscribedCursor_ = cursorPosition.get();
}

void WaypointActionInputDelegator_Remap::_UnRegister() {
  AInputDelegator_Remap::_UnRegister();
  // Removes the handler from the cursor it was added to, even if cursorPosition refers to another
  // one by now.
  if (auto* c = subscribedCursor_.get()) c->CursorPositionChanged_SS.remove(cursorToken_);
  cursorToken_ = {};
  subscribedCursor_ = nullptr;
}

}  // namespace Morn::Tactics
