// Work handed to the main thread: continuations of tasks, callbacks from worker threads
// and real-time timers. The frame loop drains it once per frame.
#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
 public:
  using TimerId = std::uint64_t;

  MainThreadQueue() = default;
  MainThreadQueue(const MainThreadQueue&) = delete;
  MainThreadQueue& operator=(const MainThreadQueue&) = delete;

  // The process-wide queue the engine drains.
  static MainThreadQueue& main();

  // Any thread. Runs at the next drain that begins after this call.
  void post(std::function<void()> fn);
  // Any thread. Runs at a drain of a later frame than the current one (see beginFrame).
  void postNextFrame(std::function<void()> fn);
  // Any thread. Runs at the first drain (begun after this call) whose real time is at or
  // after dueRealTime.
  TimerId postAtRealTime(double dueRealTime, std::function<void()> fn);
  // True when the timer was still pending and is now dropped.
  bool cancelTimer(TimerId id);

  // Frame start (optional): sets the real time timers count from and opens a new frame.
  // Without it every drain counts as a frame of its own.
  void beginFrame(double realTime);
  // Main thread. Runs what was posted before the drain began, then the due timers in
  // due-time order. An exception of an item is logged and the drain goes on.
  void drain(double realTime);

  // Real time of the latest beginFrame or drain.
  double now() const;
  std::size_t pendingCount() const;
  // Drops everything and starts again at time 0 (tests).
  void reset();

 private:
  struct Timer {
    double due;
    TimerId id;
    std::function<void()> fn;
  };
  struct Deferred {
    std::uint64_t frame;
    std::function<void()> fn;
  };

  mutable std::mutex mutex_;
  std::vector<std::function<void()>> posted_;
  std::vector<std::function<void()>> running_;
  std::vector<Deferred> nextFrame_;
  std::vector<Timer> timers_;       // sorted by (due, id)
  std::vector<Timer> dueTimers_;
  double now_ = 0.0;
  std::uint64_t frame_ = 0;
  bool drainedThisFrame_ = true;
  TimerId nextTimer_ = 0;
  bool draining_ = false;
};

}  // namespace engine
