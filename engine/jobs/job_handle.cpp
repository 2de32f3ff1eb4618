/*
 * Counts references to a pooled job state, one per non-empty handle. Dropping the last one runs a
 * job nobody completed, then returns the state to the pool. A combined handle waits on two others.
 */
#include "engine/jobs/job_handle.h"

#include <utility>

#include "engine/jobs/job_state.h"

namespace engine {

JobHandle::JobHandle(const JobHandle& other) : state_(other.state_) {
  if (state_) jobs::detail::retain(state_);
}

JobHandle::JobHandle(JobHandle&& other) noexcept : state_(std::exchange(other.state_, nullptr)) {}

JobHandle& JobHandle::operator=(const JobHandle& other) {
  // Retained before the release below, so self-assignment cannot drop the last reference.
  if (other.state_) jobs::detail::retain(other.state_);
  jobs::detail::JobState* old = std::exchange(state_, other.state_);
  if (old) jobs::detail::release(old);
  return *this;
}

JobHandle& JobHandle::operator=(JobHandle&& other) noexcept {
  if (this != &other) {
    jobs::detail::JobState* old = std::exchange(state_, std::exchange(other.state_, nullptr));
    // May run a still pending job here and block.
    if (old) jobs::detail::release(old);
  }
  return *this;
}

JobHandle::~JobHandle() {
  if (state_) jobs::detail::release(state_);
}

void JobHandle::complete() {
  if (state_) jobs::detail::completeState(state_);
}

bool JobHandle::isCompleted() const { return !state_ || jobs::detail::isStateCompleted(state_); }

JobHandle JobHandle::combine(const JobHandle& a, const JobHandle& b) {
  if (!a.state_) return b;
  if (!b.state_) return a;
  jobs::detail::JobState* state = jobs::detail::acquireState();
  state->combined = true;
  state->dependency = a;
  state->dependency2 = b;
  // acquireState() hands out states marked done; without this, complete() would skip both
  // dependencies.
  state->done.store(false, std::memory_order_release);
  return JobHandle(state);
}

}  // namespace engine
