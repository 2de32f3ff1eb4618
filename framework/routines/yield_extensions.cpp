/*
 * Turns an awaitable's state notices into a callback per finished announcement. whenFinished
 * answers at once for a finished awaitable; otherwise a shared handler subscribes, filters out
 * unfinished states and, for one-shot awaitables, unsubscribes before calling back.
 */
#include "framework/routines/yield_extensions.h"

#include <memory>

#include "framework/routines/wait_all_yield_instruction.h"
#include "framework/routines/yield_auto_reset.h"

using Vt::Essentials::IYield;
using Vt::Essentials::YieldCallback;

namespace {
// Calls back on each finished announcement; leaves after the first for awaitables that
// finish only once.
class WhenFinishedHandler : public std::enable_shared_from_this<WhenFinishedHandler> {
 public:
  WhenFinishedHandler(YieldCallback cb, bool once) : cb_(cb), once_(once) {}
  void attach(IYield* y) {
    // The subscription is given only a plain this, so the self-reference keeps the handler alive
    // after whenFinished returns.
    self_ = shared_from_this();
    y->subscribeStateChanged(YieldCallback::member<&WhenFinishedHandler::onChanged>(this));
  }
  void onChanged(IYield* y) {
    if (!IYieldExtensions::isFinished(y)) return;
    std::shared_ptr<void> keep;
    if (once_) {
      y->unsubscribeStateChanged(YieldCallback::member<&WhenFinishedHandler::onChanged>(this));
      // The local copy keeps the handler, and with it cb_, alive through the call below even when
      // release drops its own copy at once.
      keep = std::move(self_);
      self_.reset();
      Vt::Essentials::YieldKeepAlive::release(keep);
    }
    cb_(y);
  }

 private:
  YieldCallback cb_;
  bool once_;
  std::shared_ptr<void> self_;
};
}  // namespace

bool IYieldExtensions::isFinished(const IYield* y) {
  return y == nullptr || Vt::Essentials::isFinishedState(y->state());
}

IYield* IYieldExtensions::whenFinished(IYield* y, YieldCallback callback) {
  if (isFinished(y)) {
    // A null y lands here too, so the callback must accept null.
    callback(y);
    return y;
  }
  const bool repeats = dynamic_cast<Vt::Essentials::YieldAutoReset*>(y) != nullptr ||
                       dynamic_cast<Vt::Essentials::WaitAllYieldInstruction*>(y) != nullptr;
  auto h = std::make_shared<WhenFinishedHandler>(callback, !repeats);
  h->attach(y);
  return y;
}
