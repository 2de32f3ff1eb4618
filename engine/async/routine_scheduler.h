// Runs the routines components start: each one steps until it yields a wait, and the frame
// loop resumes it in the phase its wait belongs to.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/async/routine.h"

namespace engine {

class Object;

struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

// Who a routine runs for: key groups routines for stopAllOf, context is the log context,
// alive (when set) must stay true for the routine to be resumed.
struct RoutineHost {
  const void* key = nullptr;
  const Object* context = nullptr;
  std::function<bool()> alive;
};

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  // Runs the first step at once. Returns an empty handle for a null routine or a dead host
  // (nothing runs then); the handle stops being running when the routine ends.
  RoutineHandle start(std::unique_ptr<IEnumerator> routine, RoutineHost host);
  RoutineHandle start(Routine routine, RoutineHost host) {
    return start(std::make_unique<Routine>(std::move(routine)), std::move(host));
  }
  void stop(RoutineHandle handle);
  void stopAllOf(const void* key);
  bool isRunning(RoutineHandle handle) const;
  // Routines still running.
  std::size_t count() const;

  // Frame start (optional): the times waits count from, and a new frame. Without it every
  // resumeFrame counts as a frame of its own, with the times it is given.
  void beginFrame(double scaledTime, double realTime);
  // Routines waiting on null, seconds, real seconds, an asynchronous operation, until or
  // while, that yielded in an earlier frame; in start order.
  void resumeFrame(double scaledTime, double realTime);
  // Routines waiting for the fixed step that yielded before this pass.
  void resumeFixed();
  // Routines waiting for the end of the frame that yielded before this pass.
  void resumeEndOfFrame();

  // Stops everything (tests, shutdown).
  void clear();

 private:
  enum class Wait : std::uint8_t { None, Frame, Seconds, RealSeconds, EndOfFrame, FixedStep, Async, Until, While };

  struct Entry {
    std::uint64_t id = 0;
    RoutineHost host;
    std::vector<std::unique_ptr<IEnumerator>> stack;  // the running routine is at the back
    Wait wait = Wait::None;
    std::uint64_t stamp = 0;                          // frame or pass of the yield
    double deadline = 0.0;
    std::shared_ptr<AsyncOperation> op;
    const std::function<bool()>* predicate = nullptr;  // lives in the yielding routine's current()
    bool running = false;
    bool ended = false;
  };

  enum class Pass { Frame, Fixed, EndOfFrame };

  void step(Entry& e);
  // True when the yielded element is a wait; false to advance again at once.
  bool acceptYield(Entry& e, Yielded& y);
  void end(Entry& e);
  bool due(Entry& e, Pass pass);
  void runPass(Pass pass);
  Entry* find(RoutineHandle handle) const;
  void compact();

  std::vector<std::unique_ptr<Entry>> entries_;  // start order
  std::uint64_t nextId_ = 0;
  std::uint64_t frame_ = 0;
  std::uint64_t pass_ = 0;
  bool resumedThisFrame_ = true;
  double scaledNow_ = 0.0;
  double realNow_ = 0.0;
  int passDepth_ = 0;
  int stepDepth_ = 0;
  bool needsCompact_ = false;
};

}  // namespace engine
