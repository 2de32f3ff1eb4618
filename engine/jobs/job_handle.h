// Handle of a scheduled job: the owner completes it (blocking) before it reads the job's outputs.
// Copyable; an empty handle counts as completed.
#pragma once

namespace engine {

namespace jobs::detail {
struct JobState;
}

class JobHandle {
 public:
  JobHandle() = default;
  JobHandle(const JobHandle& other);
  JobHandle(JobHandle&& other) noexcept;
  JobHandle& operator=(const JobHandle& other);
  JobHandle& operator=(JobHandle&& other) noexcept;
  ~JobHandle();

  // Blocks until the job and everything it depends on have run. An inline job runs here,
  // on the calling thread. An exception thrown by the job is rethrown by the first call.
  void complete();
  bool isCompleted() const;

  // A handle that completes when both have completed.
  static JobHandle combine(const JobHandle& a, const JobHandle& b);

  // Internal: adopts a state that already carries one reference.
  explicit JobHandle(jobs::detail::JobState* adopted) : state_(adopted) {}
  jobs::detail::JobState* state() const { return state_; }

 private:
  jobs::detail::JobState* state_ = nullptr;
};

}  // namespace engine
