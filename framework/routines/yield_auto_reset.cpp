/*
 * Lets waiters through in pulses: the state reads Done only during delivery, and fire itself
 * removes no waiter.
 */
#include "framework/routines/yield_auto_reset.h"

#include "engine/base/scope_guard.h"

namespace Vt::Essentials {

void YieldAutoReset::subscribeStateChanged(YieldCallback callback) { stateChanged_.add(callback); }
void YieldAutoReset::unsubscribeStateChanged(YieldCallback callback) { stateChanged_.remove(callback); }

void YieldAutoReset::fire() {
  // A fire nobody awaits is not remembered.
  if (stateChanged_.empty()) return;
  state_ = YieldState::Done;
  engine::ScopeGuard back([this] { state_ = YieldState::Yielding; });
  stateChanged_.invoke(this);
}

}  // namespace Vt::Essentials
