/*
 * Finishes together with the first of its elements to finish. add() either completes at once, for
 * a null or already finished element, or subscribes check(), which picks the finished element out
 * of the pending list and hands it to complete(). That unsubscribes from the others, takes over
 * the state and notifies; later add() calls do nothing.
 */
#include "framework/routines/wait_any_yield_instruction.h"

namespace Vt::Essentials {

std::shared_ptr<WaitAnyYieldInstruction> WaitAnyYieldInstruction::create() {
  return std::shared_ptr<WaitAnyYieldInstruction>(new WaitAnyYieldInstruction());
}

std::shared_ptr<WaitAnyYieldInstruction> WaitAnyYieldInstruction::create(const std::vector<engine::YieldRef>& yields) {
  auto w = create();
  // For running, finished, running, the second add() completes the wait and drops the first, and
  // the third is ignored.
  for (const auto& y : yields) w->add(y);
  return w;
}

WaitAnyYieldInstruction::WaitAnyYieldInstruction() = default;
WaitAnyYieldInstruction::~WaitAnyYieldInstruction() = default;

void WaitAnyYieldInstruction::subscribeStateChanged(YieldCallback callback) { stateChanged_.add(callback); }
void WaitAnyYieldInstruction::unsubscribeStateChanged(YieldCallback callback) { stateChanged_.remove(callback); }

void WaitAnyYieldInstruction::add(const engine::YieldRef& ref) {
  if (isFinishedState(state_)) return;
  AwaitedRef y(ref);
  IYield* raw = y.raw();
  if (!raw || isFinishedState(raw->state())) {
    complete(y);
    return;
  }
  raw->subscribeStateChanged(YieldCallback::member<&WaitAnyYieldInstruction::check>(this));
  pending_.push_back(std::move(y));
  updateKeepAlive();
}

void WaitAnyYieldInstruction::check(IYield* y) {
  if (!isFinishedState(y->state())) return;
  y->unsubscribeStateChanged(YieldCallback::member<&WaitAnyYieldInstruction::check>(this));
  for (auto it = pending_.begin(); it != pending_.end(); ++it) {
    if (it->raw() == y) {
      // Moved out first because complete() clears pending_, which would destroy an element passed
      // by reference from it.
      AwaitedRef found = std::move(*it);
      pending_.erase(it);
      complete(found);
      return;
    }
  }
}

void WaitAnyYieldInstruction::complete(const AwaitedRef& y) {
  // Postpones destruction if updateKeepAlive() gives up the last reference, since stateChanged_ is
  // still needed after it.
  YieldKeepAlive::Scope scope;
  // Stored before the notice so that subscribers can already read first().
  first_ = y;
  for (auto& p : pending_)
    if (IYield* e = p.get()) e->unsubscribeStateChanged(YieldCallback::member<&WaitAnyYieldInstruction::check>(this));
  pending_.clear();
  // A null element counts as finished but has no state of its own: Done.
  state_ = y.raw() ? y.raw()->state() : YieldState::Done;
  updateKeepAlive();
  stateChanged_.invoke(this);
}

void WaitAnyYieldInstruction::updateKeepAlive() {
  if (!pending_.empty()) {
    if (!self_) self_ = shared_from_this();
  } else if (self_) {
    YieldKeepAlive::release(std::move(self_));
    self_.reset();
  }
}

}  // namespace Vt::Essentials
