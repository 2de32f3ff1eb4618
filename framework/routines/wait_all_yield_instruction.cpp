/*
 * Joins several awaitables into one. add() subscribes check() to each unfinished element; check()
 * removes an element that is Done, drops all of them when one fails, and notifies this
 * instruction's own subscribers only if its state changed.
 */
#include "framework/routines/wait_all_yield_instruction.h"

namespace Vt::Essentials {

std::shared_ptr<WaitAllYieldInstruction> WaitAllYieldInstruction::create(std::size_t capacity) {
  return std::shared_ptr<WaitAllYieldInstruction>(new WaitAllYieldInstruction(capacity));
}

std::shared_ptr<WaitAllYieldInstruction> WaitAllYieldInstruction::create(const std::vector<engine::YieldRef>& yields) {
  auto w = create(yields.size());
  for (const auto& y : yields) w->add(y);
  return w;
}

WaitAllYieldInstruction::WaitAllYieldInstruction(std::size_t capacity) { pending_.reserve(capacity); }

WaitAllYieldInstruction::~WaitAllYieldInstruction() = default;

void WaitAllYieldInstruction::subscribeStateChanged(YieldCallback callback) { stateChanged_.add(callback); }
void WaitAllYieldInstruction::unsubscribeStateChanged(YieldCallback callback) { stateChanged_.remove(callback); }

void WaitAllYieldInstruction::add(const engine::YieldRef& ref) {
  IYield* y = asYield(ref);
  // Null and Done elements are skipped, so an instruction given only such elements keeps its
  // initial Done. After an Error further elements are ignored.
  if (!y || state_ == YieldState::Error || y->state() == YieldState::Done) return;
  if (y->state() == YieldState::Error) {
    check(y);
    return;
  }
  // Also reopens an instruction that was already Done, without notifying its subscribers.
  state_ = YieldState::Yielding;
  pending_.emplace_back(ref);
  y->subscribeStateChanged(YieldCallback::member<&WaitAllYieldInstruction::check>(this));
  updateKeepAlive();
}

void WaitAllYieldInstruction::check(IYield* y) {
  const YieldState old = state_;
  const YieldState s = y->state();
  if (s == YieldState::Done) {
    y->unsubscribeStateChanged(YieldCallback::member<&WaitAllYieldInstruction::check>(this));
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
      if (it->raw() == y) {
        pending_.erase(it);
        break;
      }
    }
    // With three pending, the first two completions leave 2 and 1 and change nothing outside; the
    // third empties the list and finishes the wait.
    if (pending_.empty()) state_ = YieldState::Done;
  } else if (s == YieldState::Error) {
    dropAll();
    state_ = YieldState::Error;
  }
  if (state_ != old) {
    // updateKeepAlive() may give up the last reference to this object; the open scope postpones
    // its destruction until the subscribers have been told.
    YieldKeepAlive::Scope scope;
    updateKeepAlive();
    stateChanged_.invoke(this);
  }
}

void WaitAllYieldInstruction::dropAll() {
  for (auto& p : pending_)
    if (IYield* e = p.get()) e->unsubscribeStateChanged(YieldCallback::member<&WaitAllYieldInstruction::check>(this));
  pending_.clear();
}

void WaitAllYieldInstruction::updateKeepAlive() {
  // Subscribed elements call back into this instruction: it stays alive while any is pending.
  if (!pending_.empty()) {
    if (!self_) self_ = shared_from_this();
  } else if (self_) {
    YieldKeepAlive::release(std::move(self_));
    self_.reset();
  }
}

}  // namespace Vt::Essentials
