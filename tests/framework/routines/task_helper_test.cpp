// Real-time waits for asynchronous methods.
#include "framework/routines/task_helper.h"

#include <gtest/gtest.h>

#include "engine/loop/time.h"
#include "tests/framework/lifecycle/framework_test_support.h"

namespace fwtest {
namespace {

using Vt::Essentials::TaskHelper;

class TaskHelperTest : public FrameworkTest {};

// A wait of zero needs no step at all: the returned task is already complete.
TEST_F(TaskHelperTest, ZeroSecondsIsCompleteOnReturn) { EXPECT_TRUE(TaskHelper::waitForRealSeconds(0).isCompleted()); }

TEST_F(TaskHelperTest, CompletesAfterTheRealTimeAlsoWhileTheTimeScaleIsZero) {
  // With scaled time standing still, a wait that counted scaled seconds would never finish.
  engine::Time::setTimeScale(0);
  const double start = engine::Time::realtimeSinceStartupAsDouble();
  auto t = TaskHelper::waitForRealSeconds(2);
  double doneAt = -1;
  app().stepUntil(
      [&] {
        // The check for a negative doneAt keeps the first moment at which completion was seen.
        if (t.isCompleted() && doneAt < 0) doneAt = engine::Time::realtimeSinceStartupAsDouble();
        return t.isCompleted();
      },
      400);
  ASSERT_TRUE(t.isCompleted());
  EXPECT_GE(doneAt - start, 2.0);
  // Completion is only noticed between steps, so the wait may overshoot two seconds slightly, but
  // never fall short of them.
  EXPECT_LT(doneAt - start, 2.1);
}

}  // namespace
}  // namespace fwtest
