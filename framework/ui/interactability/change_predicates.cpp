/*
 * Runs a check repeatedly on the main thread queue and reports when a condition's answer changes.
 * The constructor hands `schedulePolling` two closures, one that says whether to go on and one
 * that runs `check`; each poll then queues its own successor.
 */
#include "framework/ui/interactability/change_predicates.h"

#include <algorithm>

namespace Vt::Essentials {
namespace detail {

namespace {
struct Poll {
  engine::Ref<engine::SceneObject> element;
  double interval;
  std::function<bool()> keepGoing;
  std::function<void()> check;
};

void runPoll(const std::shared_ptr<Poll>& p) {
  if (!p->element || !p->keepGoing()) return;  // the schedule ends with its element or on cancel
  p->check();
  // The check runs foreign callbacks that may cancel the poll or destroy the element, so both are
  // tested again before queueing.
  if (!p->element || !p->keepGoing()) return;
  auto& q = engine::MainThreadQueue::main();
  q.postAtRealTime(q.now() + p->interval, [p] { runPoll(p); });
}
}  // namespace

void schedulePolling(engine::Ref<engine::SceneObject> element, int intervalMs, std::function<bool()> keepGoing,
                     std::function<void()> check) {
  // Milliseconds become seconds, so 250 gives 0.25; a negative interval counts as 0.
  auto p = std::make_shared<Poll>(
      Poll{std::move(element), std::max(0, intervalMs) / 1000.0, std::move(keepGoing), std::move(check)});
  engine::MainThreadQueue::main().postNextFrame([p] { runPoll(p); });
}

}  // namespace detail

ConditionChangedPredicate::ConditionChangedPredicate(engine::SceneObject& scheduleElement,
                                                     std::function<bool()> predicateFn,
                                                     std::function<void(bool)> callback, int pollIntervalMs) {
  predicate.add(std::move(predicateFn));
  conditionChangedCallback.add(std::move(callback));
  state_->initialized = true;
  state_->lastValue = !predicate();  // so the first check always reports
  // A queued poll can outlive this object. It therefore shares the state and watches `alive_`
  // weakly, touching `this` only while the flag is true.
  std::weak_ptr<bool> alive = alive_;
  detail::schedulePolling(
      engine::Ref<engine::SceneObject>(&scheduleElement), pollIntervalMs,
      [alive, state = state_] { return !alive.expired() && *alive.lock() && state->initialized; },
      [alive, this] {
        if (auto a = alive.lock(); a && *a) check();
      });
}

void ConditionChangedPredicate::check() {
  if (!state_->initialized) return;
  const bool value = predicate();
  if (value == state_->lastValue) return;
  // Stored before the callbacks run, so a nested `check` compares with the new value.
  state_->lastValue = value;
  conditionChangedCallback(value);
}

void ConditionChangedPredicate::cancel() { state_->initialized = false; }

}  // namespace Vt::Essentials
