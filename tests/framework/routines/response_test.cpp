// The awaitable call result: notices, reuse, cancel, failing subscribers, and where an
// awaiting method resumes.
#include "framework/routines/response.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/async/task.h"
#include "tests/framework/lifecycle/framework_test_support.h"

namespace fwtest {
namespace {

using Vt::Essentials::CallResult;
using Vt::Essentials::Response;

// A finished result ignores both a repeat of the same value and a cancel, so r sends one notice
// for its three calls. The second response is still Working when cancelled, and there cancel acts
// as a result: it becomes Error and the subscriber hears it.
TEST(ResponseTest, SettingTheSameResultTwiceNotifiesOnceAndCancelOnlyAffectsWorking) {
  Response r;
  std::vector<CallResult> heard;
  r.subscribeResultChanged([&](CallResult c) { heard.push_back(c); });
  r.setResult(CallResult::Ok);
  r.setResult(CallResult::Ok);
  r.cancel();
  EXPECT_EQ(heard, (std::vector<CallResult>{CallResult::Ok}));
  Response w;
  w.subscribeResultChanged([&](CallResult c) { heard.push_back(c); });
  w.cancel();
  EXPECT_EQ(w.result(), CallResult::Error);
  EXPECT_EQ(heard.back(), CallResult::Error);
}

TEST(ResponseTest, ResetToWorkingDropsSubscribersUnheard) {
  Response r;
  int old = 0, fresh = 0;
  r.subscribeResultChanged([&](CallResult) { ++old; });
  r.setResult(CallResult::Ok);
  // Going back to Working empties the subscriber list without calling it. That is why old stays at
  // 1 through the second Ok, and why whoever reuses a response must subscribe again after the
  // reset.
  r.setResult(CallResult::Working);
  r.subscribeResultChanged([&](CallResult) { ++fresh; });
  r.setResult(CallResult::Ok);
  EXPECT_EQ(old, 1);
  EXPECT_EQ(fresh, 1);
  EXPECT_EQ(r.subscriberCount(), 1u);
}

TEST(ResponseTest, ThrowingSubscriberIsLoggedAndLaterSubscribersStillHear) {
  Response r;
  bool later = false;
  // The throwing subscriber is registered first on purpose: the second one is reached only if the
  // error is caught per subscriber and not around the whole notice loop.
  r.subscribeResultChanged([](CallResult) { throw engine::InvalidOperationError("listener broke"); });
  r.subscribeResultChanged([&](CallResult) { later = true; });
  EXPECT_NO_THROW(r.setResult(CallResult::Ok));
  EXPECT_TRUE(later);
}

// Both parameters are references, so the response and the trace must outlive the returned task.
engine::Task<void> awaitIt(Response& r, std::vector<std::string>& trace) {
  trace.push_back("before");
  co_await r;
  trace.push_back("after");
}

class ResponseAwaitTest : public FrameworkTest {};

TEST_F(ResponseAwaitTest, AwaitingAFinishedResponseContinuesAtOnce) {
  Response r;
  r.setResult(CallResult::Ok);
  std::vector<std::string> trace;
  auto t = awaitIt(r, trace);
  EXPECT_TRUE(t.isCompleted());
  EXPECT_EQ(trace, (std::vector<std::string>{"before", "after"}));
}

TEST_F(ResponseAwaitTest, MainThreadResultResumesInsideTheSetter) {
  Response r;
  std::vector<std::string> trace;
  auto t = awaitIt(r, trace);
  // The waiting method runs on inside this call, so "after" is in the trace before the next line
  // adds its own entry. Code that sets a result on the main thread must expect its awaiters to run
  // before the call returns.
  r.setResult(CallResult::Ok);
  trace.push_back("setter returned");
  EXPECT_EQ(trace, (std::vector<std::string>{"before", "after", "setter returned"}));
}

TEST_F(ResponseAwaitTest, WorkerThreadResultResumesOnTheMainThreadNotInTheSetter) {
  Response r;
  std::vector<std::string> trace;
  std::thread::id resumedOn;
  // The coroutine reaches r and resumedOn through the lambda's captures, so the lambda is kept in
  // a named variable that lives until the task is done.
  auto body = [&]() -> engine::Task<void> {
    co_await r;
    resumedOn = std::this_thread::get_id();
  };
  auto t = body();
  std::thread worker([&] { r.setResult(CallResult::Ok); });
  // Joining first means the setter has fully returned, so the unfinished task below shows that
  // resuming was put off and not merely slow.
  worker.join();
  EXPECT_FALSE(t.isCompleted()) << "not inside the worker's setter";
  // One step on the main thread is enough to run the postponed continuation.
  step(1);
  EXPECT_TRUE(t.isCompleted());
  EXPECT_EQ(resumedOn, std::this_thread::get_id());
}

}  // namespace
}  // namespace fwtest
