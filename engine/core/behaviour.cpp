/*
 * Passes real changes of the enabled flag on to Lifecycle; setting the value it already has calls
 * nothing.
 */
#include "engine/core/behaviour.h"

#include "engine/core/enable_version.h"
#include "engine/core/lifecycle.h"

namespace engine {

void Behaviour::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Flag and version change first, so handlers already see the new values.
  enabled_ = enabled;
  EnableVersion::bump();
  Lifecycle::enabledChanged(*this);
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && isEnableNotified() && hasOwner() && sceneObject().activeInHierarchy();
}

}  // namespace engine
