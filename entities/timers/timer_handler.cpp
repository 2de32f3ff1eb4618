/*
 * Keeps a list of distinct timers and in each pass triggers those whose end time the simulated
 * time has reached. A fired timer stays listed until it is unregistered; its own hasTriggered()
 * keeps it from firing again.
 */
#include "entities/timers/timer_handler.h"

#include <algorithm>

namespace Morn::Entities {

void TimerHandler::Register(ITimer* timer) {
  if (!timer || std::find(timers_.begin(), timers_.end(), timer) != timers_.end()) return;
  timers_.push_back(timer);
}

void TimerHandler::Unregister(ITimer* timer) {
  auto it = std::find(timers_.begin(), timers_.end(), timer);
  if (it != timers_.end()) timers_.erase(it);
}

void TimerHandler::handle() {
  const float t = Vt::GameSDK::ConsistentPhysics::PhysicsStepper::time();
  // By index: a trigger may unregister timers (an explosion disables its object).
  for (std::size_t i = 0; i < timers_.size(); ++i) {
    ITimer* timer = timers_[i];
    if (!timer->hasTriggered() && t >= timer->endTime()) timer->trigger();
  }
}

}  // namespace Morn::Entities
