#include "framework/routines/yield_auto_reset.h"

namespace Vt::Essentials {

void YieldAutoReset::subscribeStateChanged(YieldCallback callback) { stateChanged_.add(callback); }
void YieldAutoReset::unsubscribeStateChanged(YieldCallback callback) { stateChanged_.remove(callback); }

void YieldAutoReset::fire() {
  if (stateChanged_.empty()) return;
  state_ = YieldState::Done;
  struct Back {
    YieldState& s;
    ~Back() { s = YieldState::Yielding; }
  } back{state_};
  stateChanged_.invoke(this);
}

}  // namespace Vt::Essentials
