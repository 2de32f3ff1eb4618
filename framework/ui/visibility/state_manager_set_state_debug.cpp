/*
 * Finds a state manager during start-up, then polls `setState` on frame steps and performs one
 * configured change per raised flag. The change either goes through setFromStack or sets an
 * explicit layer and state.
 */
#include "framework/ui/visibility/state_manager_set_state_debug.h"

#include "engine/base/log.h"

namespace Vt::Essentials {

void StateManager_SetStateDebug::reflect(engine::TypeBuilder<StateManager_SetStateDebug>& t) {
  t.field("stateManager", &StateManager_SetStateDebug::stateManager);
  t.field("stateManagerName", &StateManager_SetStateDebug::stateManagerName);
  t.field("toSet", &StateManager_SetStateDebug::toSet);
  t.field("oldLayerToStack", &StateManager_SetStateDebug::oldLayerToStack);
  t.field("fromStack", &StateManager_SetStateDebug::fromStack);
  t.field("setState", &StateManager_SetStateDebug::setState);
}

engine::Routine StateManager_SetStateDebug::awakeEx() {
  return yieldAll(WaitAll{InitializationBehaviour<>::awakeEx(),
                          getService(stateManager, stateManagerName, false, true, false)});
}

void StateManager_SetStateDebug::onFrame() {
  // While the component is disabled the flag stays raised, so the change is performed by the first
  // frame step after enabling.
  if (!enabled() || !setState) return;
  // Lowered before the manager is checked, so a request made without a manager is used up and not
  // kept for later.
  setState = false;
  if (!stateManager) {
    // The lookup already logged the missing manager; say once why nothing happens.
    if (!warnedMissing_)
      engine::Log::warning("[StateManager_SetStateDebug] No state manager: the state change is ignored.", this);
    warnedMissing_ = true;
    return;
  }
  // With `fromStack` only `toSet.Layer` counts; `toSet.State` and `oldLayerToStack` are ignored.
  if (fromStack)
    stateManager->setFromStack(toSet.Layer);
  else
    stateManager->set(toSet.Layer, toSet.State, oldLayerToStack);
}

}  // namespace Vt::Essentials
