/*
 * Measures the wait on the real-time clock and tests it once per frame, so it ends on a frame
 * boundary.
 */
#include "framework/routines/task_helper.h"

#include "engine/loop/time.h"

namespace Vt::Essentials {

engine::Task<void> TaskHelper::waitForRealSeconds(float time) {
  if (time <= 0.0f) co_return;
  const double start = engine::Time::realtimeSinceStartupAsDouble();
  while (engine::Time::realtimeSinceStartupAsDouble() < start + time) co_await engine::nextFrame();
}

}  // namespace Vt::Essentials
