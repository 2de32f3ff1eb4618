/*
 * Requests the state manager in awakeEx, then writes states through it on enable and disable;
 * without a manager both do nothing.
 */
#include "levels/play/set_state_on_enable.h"

namespace Vt::GameSDK::Levels {

engine::Routine SetStateOnEnable::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(stateManager, stateManagerName, false, true, false)};
}

void SetStateOnEnable::onEnableEx() {
  if (stateManager) stateManager->set(toSet);
}

void SetStateOnEnable::onDisableEx() {
  if (stateManager && toSetOnDisable.valid()) stateManager->set(toSetOnDisable);
}

}  // namespace Vt::GameSDK::Levels
