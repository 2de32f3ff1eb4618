/*
 * Turns a click into a state change on the manager held in `Source`, and on service notifications
 * votes through the object's InteractabilityHandler on whether the button is usable. The derived
 * form swaps the single-state test for a list. Both vote with `this` as requester, so repeated
 * notifications update one vote.
 */
#include "framework/ui/buttons/state_button.h"

namespace Vt::Essentials {

void StateButton::reflect(engine::TypeBuilder<StateButton>& t) {
  t.field("layer", &StateButton::layer);
  t.field("setFromStack", &StateButton::setFromStack);
  t.field("state", &StateButton::state);
  t.field("pushCurrentStateToStack", &StateButton::pushCurrentStateToStack);
  t.field("disabledWhenStateSet", &StateButton::disabledWhenStateSet);
}

void StateButton::onClicked() {
  // Without a state manager (already logged by the lookup) a click changes nothing.
  StateManager* m = Source.get();
  if (!m) return;
  if (setFromStack)
    m->setFromStack(layer);
  else
    m->set(layer, state, pushCurrentStateToStack);
}

// Reuses a handler already on the object, so that other requesters share its vote list.
InteractabilityHandler& StateButton::findOrAddHandler() {
  if (!interactabilityHandler) {
    auto* h = getComponent<InteractabilityHandler>();
    interactabilityHandler = h ? h : &sceneObject().addComponent<InteractabilityHandler>();
  }
  return *interactabilityHandler;
}

void StateButton::onServiceChanged() {
  VtButton<StateManager>::onServiceChanged();
  // Popping the stack ignores `state`, so there is no target state to compare with.
  if (!disabledWhenStateSet || setFromStack) return;
  StateManager* m = Source.get();
  if (!m) return;
  findOrAddHandler().setInteractable(this, !m->isSet(layer, state));
}

void StateButton_AdditionalDisabledStates::onServiceChanged() {
  // Replaces the base rule entirely: only the listed states grey the button out.
  StateManager* m = Source.get();
  if (!m) return;
  bool anySet = false;
  for (const LayerState& s : disabledWhenInStates) {
    if (m->isSet(s.Layer, s.State)) {
      anySet = true;
      break;
    }
  }
  // An empty list leaves `anySet` false, which votes the button on.
  findOrAddHandler().setInteractable(this, !anySet);
}

}  // namespace Vt::Essentials
