/*
 * Drives a RoutineScheduler by hand through the passes of a frame and checks in which frame and
 * pass a suspended routine goes on. The fixture's frame() calls beginFrame, resumeFixed,
 * resumeFrame and resumeEndOfFrame in that order and keeps `now` in step, while other tests call
 * single passes to isolate one effect. Routines write to traces, counters or `seen`, which the
 * test compares between passes. Many bodies are lambdas that capture by reference, and a coroutine
 * reads its captures through the closure, so the closure and the captured locals must still exist
 * whenever such a routine is resumed.
 */
#include "engine/async/routine_scheduler.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/async_operation.h"
#include "engine/base/exceptions.h"
#include "engine/testing/support/log_capture.h"
#include "tests/engine/async/fake_object.h"

namespace engine {
namespace {

using testing_async::fakeObject;
using engine::testing::LogCapture;

// The values index the name table in operator<<, so a new phase needs its name at the same
// position there.
enum class Phase { Start, Fixed, Frame, EndOfFrame };

struct Moment {
  int frame;
  Phase phase;
  bool operator==(const Moment&) const = default;
};

// gtest finds this operator by argument-dependent lookup and prints a failed comparison as (frame
// 2, Frame) instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Moment& m) {
  static const char* names[] = {"Start", "Fixed", "Frame", "EndOfFrame"};
  return os << "(frame " << m.frame << ", " << names[static_cast<int>(m.phase)] << ")";
}

// Drives the scheduler like the frame loop: scaled time runs at half the real rate.
class SchedulerTest : public ::testing::Test {
 protected:
  // The frame number rises first, so the first call is frame 1, with scaled time 0.5 and real time
  // 1.0. Each phase is set before its pass runs, because routines copy `now` while they are being
  // resumed.
  void frame(const std::function<void()>& beforeRoutines = {}) {
    ++now.frame;
    sched().beginFrame(0.5 * now.frame, 1.0 * now.frame);
    now.phase = Phase::Fixed;
    sched().resumeFixed();
    // Runs after the fixed pass and before the frame pass, where the frame's own callbacks have
    // their place; `now.phase` is still Fixed here.
    if (beforeRoutines) beforeRoutines();
    now.phase = Phase::Frame;
    sched().resumeFrame(0.5 * now.frame, 1.0 * now.frame);
    now.phase = Phase::EndOfFrame;
    sched().resumeEndOfFrame();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // `key` groups routines for stopAllOf. The third member is the liveness check; a host without
  // one counts as alive.
  RoutineHost host(const void* key = nullptr) { return RoutineHost{key, fakeObject(1), nullptr}; }

  LogCapture log{LogCapture::Options{.recordContexts = true}};
  RoutineScheduler& sched() { return *scheduler; }
  // Optional so that a table test can put in a new scheduler with emplace(), which drops the
  // routines of the case before. It is declared after `log` and is therefore destroyed before it.
  std::optional<RoutineScheduler> scheduler{std::in_place};
  Moment now{0, Phase::Start};
  std::vector<Moment> seen;
};

// The wait is taken by value and so lives in the coroutine frame until it is yielded, while `seen`
// and `now` must outlive the routine. `now` is read after the yield, so the recorded moment is
// that of the resume.
Routine waitThenRecord(WaitInstruction w, std::vector<Moment>& seen, const Moment& now) {
  co_yield std::move(w);
  seen.push_back(now);
}

TEST_F(SchedulerTest, EachWaitEndsInItsPhase) {
  auto op = std::make_shared<AsyncOperation>();
  struct Case {
    const char* name;
    std::function<WaitInstruction()> wait;
    Moment expected;
  };
  // The waits begin at time 0. One scaled second is over when 0.5 * frame reaches 1.0, in frame 2,
  // but one real second is already over in frame 1. The conditions read now.frame: the `until`
  // case turns true at 2 and the `while` case turns false at 3.
  const std::vector<Case> cases = {
      {"fixed step", [] { return waitFixedStep(); }, {1, Phase::Fixed}},
      {"end of frame", [] { return waitEndOfFrame(); }, {1, Phase::EndOfFrame}},
      {"scaled seconds", [] { return waitSeconds(1.0f); }, {2, Phase::Frame}},
      {"real seconds", [] { return waitRealSeconds(1.0f); }, {1, Phase::Frame}},
      {"until", [this] { return waitUntil([this] { return now.frame >= 2; }); }, {2, Phase::Frame}},
      {"while", [this] { return waitWhile([this] { return now.frame < 3; }); }, {3, Phase::Frame}},
      {"async", [op] { return waitAsync(op); }, {3, Phase::Frame}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scheduler.emplace();
    seen.clear();
    now = {0, Phase::Start};
    auto local = std::make_shared<AsyncOperation>();
    auto w = c.wait();
    const bool isAsync = w.kind == WaitInstruction::Kind::Async;
    // The operation from the table gives way to `local`, the one that the frame callback below
    // completes.
    if (isAsync) w.op = local;
    sched().start(waitThenRecord(std::move(w), seen, now), host());
    EXPECT_TRUE(seen.empty());
    // Completion falls between the fixed and the frame pass of frame 3, so the frame pass of that
    // same frame resumes the routine. The fourth frame is one more than any case needs and would
    // expose a second resume.
    for (int f = 0; f < 4; ++f) frame([&] {
        if (isAsync && now.frame == 3) local->complete();
      });
    EXPECT_EQ(seen, std::vector<Moment>{c.expected});
    EXPECT_EQ(sched().count(), 0u);
  }
}

TEST_F(SchedulerTest, NullWaitsOneFrameAndNeverResumesTwiceInAPass) {
  auto body = [this]() -> Routine {
    for (int i = 0; i < 3; ++i) {
      co_yield nullptr;
      seen.push_back(now);
    }
  };
  // Started during the frame's own callbacks: the same frame's routine pass must skip it.
  frame([&] { sched().start(body(), host()); });
  EXPECT_TRUE(seen.empty());
  frames(3);
  EXPECT_EQ(seen, (std::vector<Moment>{{2, Phase::Frame}, {3, Phase::Frame}, {4, Phase::Frame}}));
}

TEST_F(SchedulerTest, WithoutFrameStartEveryResumeFrameIsOneFrame) {
  int steps = 0;
  auto body = [&]() -> Routine {
    ++steps;
    co_yield nullptr;
    ++steps;
    co_yield waitFixedStep();
    ++steps;
    co_yield waitFixedStep();
    ++steps;
  };
  sched().start(body(), host());
  EXPECT_EQ(steps, 1) << "the first step runs inside start";
  // A null wait belongs to the frame pass, so the end-of-frame pass must leave it alone.
  sched().resumeEndOfFrame();
  EXPECT_EQ(steps, 1);
  sched().resumeFrame(0.0, 0.0);
  EXPECT_EQ(steps, 2);
  sched().resumeFrame(0.0, 0.0);
  EXPECT_EQ(steps, 2) << "fixed-step waits end only in resumeFixed";
  sched().resumeFixed();
  EXPECT_EQ(steps, 3);
  sched().resumeFixed();
  EXPECT_EQ(steps, 4) << "each fixed pass resumes once";
}

TEST_F(SchedulerTest, NestedRoutinesRunAsAStack) {
  std::vector<std::string> trace;
  auto inner = [&]() -> Routine {
    trace.push_back("inner.1");
    co_yield nullptr;
    trace.push_back("inner.2");
  };
  auto outer = [&]() -> Routine {
    trace.push_back("outer.1");
    co_yield inner();
    trace.push_back("outer.2");
    co_yield makeRoutine(inner);
    trace.push_back("outer.3");
    // An enumerable without elements and a default-made routine both end at their first step, so
    // neither costs a frame and outer.4 follows in the same pass as outer.3.
    co_yield emptyEnumerable();
    co_yield std::unique_ptr<IEnumerator>(std::make_unique<Routine>());
    trace.push_back("outer.4");
  };
  auto h = sched().start(outer(), host());
  EXPECT_EQ(trace, (std::vector<std::string>{"outer.1", "inner.1"}));
  sched().resumeFrame(0, 0);
  // The parent goes on in the same step in which its child ends.
  EXPECT_EQ(trace, (std::vector<std::string>{"outer.1", "inner.1", "inner.2", "outer.2", "inner.1"}));
  sched().resumeFrame(0, 0);
  EXPECT_EQ(trace.back(), "outer.4");
  // The full trace is outer.1, inner.1, inner.2, outer.2, inner.1, inner.2, outer.3, outer.4.
  EXPECT_EQ(trace.size(), 8u);
  EXPECT_FALSE(sched().isRunning(h));
}

TEST_F(SchedulerTest, StartOrderAndRoutinesStartedDuringAPass) {
  std::vector<std::string> trace;
  // The name is passed by value so that it is kept in the coroutine frame; a reference to the
  // caller's temporary would dangle after the first yield.
  std::function<Routine(std::string)> named = [&](std::string name) -> Routine {
    for (;;) {
      trace.push_back(name);
      co_yield nullptr;
    }
  };
  auto spawner = [&]() -> Routine {
    trace.push_back("A");
    co_yield nullptr;
    trace.push_back("A");
    sched().start(named("C"), host());
    co_yield nullptr;
  };
  sched().start(spawner(), host());
  sched().start(named("B"), host());
  trace.clear();
  sched().resumeFrame(0, 0);
  EXPECT_EQ(trace, (std::vector<std::string>{"A", "C", "B"})) << "C runs its first step inside start only";
  trace.clear();
  sched().resumeFrame(0, 0);
  // A resumes once more after starting C, but only to reach its end, so it records nothing and B
  // and C remain in start order.
  EXPECT_EQ(trace, (std::vector<std::string>{"B", "C"}));
}

TEST_F(SchedulerTest, StopDuringAPass) {
  std::vector<std::string> trace;
  // The routines capture these handles by reference and yield once before reading them. Their
  // first step runs inside start, when the handles are not assigned yet.
  RoutineHandle b, self;
  int key = 0;
  auto stopper = [&]() -> Routine {
    co_yield nullptr;
    trace.push_back("stopper");
    // B started later and has not had its turn in this pass, so it must be skipped although its
    // wait is over.
    sched().stop(b);
  };
  auto looping = [&](std::string name) -> Routine {
    for (;;) {
      co_yield nullptr;
      trace.push_back(name);
    }
  };
  auto selfStopping = [&]() -> Routine {
    co_yield nullptr;
    trace.push_back("self");
    sched().stop(self);
    co_yield nullptr;  // the stop takes effect here
    trace.push_back("self after stop");
  };
  sched().start(stopper(), host());
  b = sched().start(looping("B"), host());
  self = sched().start(selfStopping(), host());
  auto k1 = sched().start(looping("K1"), host(&key));
  auto k2 = sched().start(looping("K2"), host(&key));
  sched().resumeFrame(0, 0);
  EXPECT_EQ(trace, (std::vector<std::string>{"stopper", "self", "K1", "K2"}));
  EXPECT_FALSE(sched().isRunning(b));
  EXPECT_FALSE(sched().isRunning(self));
  // Hosts are matched by the address of `key`, so one call ends both K1 and K2; its value plays no
  // part.
  sched().stopAllOf(&key);
  EXPECT_FALSE(sched().isRunning(k1));
  EXPECT_FALSE(sched().isRunning(k2));
  trace.clear();
  sched().resumeFrame(0, 0);
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(sched().count(), 0u);
}

TEST_F(SchedulerTest, StopAllOfInsideAStepStopsTheRunningRoutineToo) {
  int key = 0, after = 0;
  auto body = [&]() -> Routine {
    co_yield nullptr;
    // The routine stops itself through its key while its own frame is executing. A coroutine may
    // only be destroyed while suspended, so the stop can take effect no earlier than the next
    // yield.
    sched().stopAllOf(&key);
    co_yield nullptr;
    ++after;
  };
  auto h = sched().start(body(), host(&key));
  sched().resumeFrame(0, 0);
  // If the stop were lost, this second pass would resume the body and raise `after`.
  sched().resumeFrame(0, 0);
  EXPECT_FALSE(sched().isRunning(h));
  EXPECT_EQ(after, 0);
}

TEST_F(SchedulerTest, DeadHostIsDroppedWithoutResuming) {
  bool alive = true;
  int resumed = 0, destroyed = 0;
  // Lives in the coroutine frame, so its destructor shows that the dropped routine was really
  // destroyed and not just forgotten.
  struct Guard {
    int* n;
    ~Guard() { ++*n; }
  };
  auto body = [&]() -> Routine {
    Guard g{&destroyed};
    for (;;) {
      co_yield waitEndOfFrame();
      ++resumed;
    }
  };
  auto h = sched().start(body(), RoutineHost{nullptr, nullptr, [&] { return alive; }});
  sched().resumeEndOfFrame();
  EXPECT_EQ(resumed, 1);
  alive = false;
  sched().resumeFrame(0, 0);  // any pass drops it
  EXPECT_FALSE(sched().isRunning(h));
  EXPECT_EQ(destroyed, 1);
  sched().resumeEndOfFrame();
  EXPECT_EQ(resumed, 1);

  int ran = 0;
  auto never = [&]() -> Routine {
    ++ran;
    co_return;
  };
  // A host that is already dead is refused: the handle tests false and not even the first step
  // runs.
  EXPECT_FALSE(sched().start(never(), RoutineHost{nullptr, nullptr, [] { return false; }}));
  EXPECT_EQ(ran, 0);
}

TEST_F(SchedulerTest, ExceptionIsLoggedWithContextAndEndsOnlyThatRoutine) {
  int other = 0;
  auto failingChild = []() -> Routine {
    co_yield nullptr;
    throw ArgumentError("bad value", "x");
  };
  auto parent = [&]() -> Routine {
    co_yield failingChild();
    ++other;  // never: the child's failure ends the whole routine
  };
  auto healthy = [&]() -> Routine {
    co_yield nullptr;
    ++other;
  };
  auto h = sched().start(parent(), RoutineHost{nullptr, fakeObject(3), nullptr});
  sched().start(healthy(), host());
  sched().resumeFrame(0, 0);
  EXPECT_FALSE(sched().isRunning(h));
  EXPECT_EQ(other, 1);
  ASSERT_EQ(log.countOfType(LogType::Exception), 1);
  const auto& line = log.lines().back();
  EXPECT_EQ(line.text, "ArgumentError: bad value (Parameter 'x')");
  // The child throws, but the context comes from the host given to start for the outermost
  // routine.
  EXPECT_EQ(line.context, fakeObject(3));

  auto immediate = []() -> Routine {
    throw InvalidOperationError("at once");
    // Never reached, but it makes the lambda a coroutine. Without it the exception would leave the
    // call immediate() itself, before start could handle it.
    co_return;
  };
  EXPECT_FALSE(sched().isRunning(sched().start(immediate(), host())));
  EXPECT_EQ(log.countOfType(LogType::Exception), 2);
}

TEST_F(SchedulerTest, UnsupportedYieldsLogAnErrorAndWaitOneFrame) {
  struct Awaitable : IYieldBase {};
  auto awaitable = std::make_shared<Awaitable>();
  int steps = 0;
  auto body = [&]() -> Routine {
    co_yield unsupported("5");
    ++steps;
    co_yield yieldRef(awaitable);
    ++steps;
  };
  sched().start(body(), RoutineHost{nullptr, fakeObject(2), nullptr});
  // The first error is logged inside start, where the body reaches its first yield. The second
  // comes in the next frame pass, when the body reaches yieldRef; both yields then wait like null.
  ASSERT_EQ(log.countOfType(LogType::Error), 1);
  EXPECT_NE(log.lines()[0].text.find("yields an unsupported object"), std::string::npos);
  EXPECT_NE(log.lines()[0].text.find("\"5\""), std::string::npos);
  EXPECT_EQ(log.lines()[0].context, fakeObject(2));
  sched().resumeFrame(0, 0);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(log.countOfType(LogType::Error), 2);
  sched().resumeFrame(0, 0);
  EXPECT_EQ(steps, 2);
}

TEST_F(SchedulerTest, MetConditionCostsNoFrameAndNullRoutineIsRefused) {
  int steps = 0;
  auto body = [&]() -> Routine {
    // Conditions are tested as soon as they are yielded, so the body passes both and ends inside
    // start.
    co_yield waitUntil([] { return true; });
    co_yield waitWhile([] { return false; });
    ++steps;
  };
  sched().start(body(), host());
  EXPECT_EQ(steps, 1);

  // A null enumerator gives a false handle and one logged error, not an exception.
  EXPECT_FALSE(sched().start(std::unique_ptr<IEnumerator>(), host()));
  EXPECT_EQ(log.countOfType(LogType::Error), 1);
}

TEST_F(SchedulerTest, ThrowingConditionEndsTheRoutine) {
  // start already tests the condition once, so it has to return false there. Arming it afterwards
  // moves the throw into the frame pass, which must log it and return normally.
  bool armed = false;
  int after = 0;
  auto body = [&]() -> Routine {
    co_yield waitUntil([&]() -> bool {
      if (armed) throw InvalidOperationError("condition failed");
      return false;
    });
    ++after;
  };
  auto h = sched().start(body(), host());
  armed = true;
  sched().resumeFrame(0, 0);
  EXPECT_FALSE(sched().isRunning(h));
  EXPECT_EQ(after, 0);
  EXPECT_EQ(log.countOfType(LogType::Exception), 1);
}

}  // namespace
}  // namespace engine
