// An awaitable that releases whoever waits at the moment of each `fire` and then waits again.
#pragma once
#include "framework/routines/yield.h"

namespace Vt::Essentials {

class YieldAutoReset : public IYield {
 public:
  YieldState state() const override { return state_; }
  void subscribeStateChanged(YieldCallback callback) override;
  void unsubscribeStateChanged(YieldCallback callback) override;
  // Done while the waiters are told, Yielding again afterwards (also when one throws).
  virtual void fire();

 private:
  YieldState state_ = YieldState::Yielding;
  YieldCallbackList stateChanged_;
};

}  // namespace Vt::Essentials
