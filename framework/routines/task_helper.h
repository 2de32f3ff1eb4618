// Waits that asynchronous methods await.
#pragma once
#include "engine/async/task.h"

namespace Vt::Essentials {

class TaskHelper {
 public:
  // Completes at the first main-thread continuation at least `time` real seconds (unscaled,
  // unaffected by pause or time scale) after the call; complete at once for time <= 0.
  static engine::Task<void> waitForRealSeconds(float time);
};

}  // namespace Vt::Essentials
