/*
 * Subscribes to a state manager only while enabled and compares each reported transition with the
 * whole mapping list. A match without delay reaches the sequences handler inside the notification
 * itself, while a delayed one waits in a single slot that onLateFrame empties. The subscribed_
 * flag keeps subscribing and unsubscribing paired when enable or disable is called twice.
 */
#include "levels/sequences/enter_sequence_context_on_layer_state_set.h"

namespace Vt::GameSDK::Levels {

engine::Routine EnterSequenceContextOnLayerStateSet::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(stateManager, stateManagerName, false, true, false),
                   getService(sequencesHandler, {}, false, true, false)};
}

void EnterSequenceContextOnLayerStateSet::onEnableEx() {
  if (!stateManager || subscribed_) return;
  stateManager->subscribeLayerStateChanged<&EnterSequenceContextOnLayerStateSet::onLayerStateChanged>(this);
  subscribed_ = true;
}

void EnterSequenceContextOnLayerStateSet::onDisableEx() {
  if (!stateManager || !subscribed_) return;
  stateManager->unsubscribeLayerStateChanged<&EnterSequenceContextOnLayerStateSet::onLayerStateChanged>(this);
  subscribed_ = false;
}

void EnterSequenceContextOnLayerStateSet::onLayerStateChanged(const Essentials::LayerStateTransition& t) {
  for (const LayerStateSequenceContextMapping& m : mapping) {
    if (!(m.transition == t)) continue;
    if (m.delay)
      delayedMapping_ = m;
    else if (sequencesHandler)
      sequencesHandler->enteredContext(m.context);
  }
}

void EnterSequenceContextOnLayerStateSet::onLateFrame() {
  if (!delayedMapping_) return;
  // The context is copied and the slot cleared before the call, so a delayed match raised from
  // within enteredContext is kept for a later pass instead of being wiped.
  const SequencesHandler::SequenceContext context = delayedMapping_->context;
  delayedMapping_.reset();
  if (sequencesHandler) sequencesHandler->enteredContext(context);
}

}  // namespace Vt::GameSDK::Levels
