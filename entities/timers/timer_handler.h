// The step service that fires due timers before each physics step, in registration order.
#pragma once
#include <vector>

#include "entities/registry/physics_components_handler.h"
#include "entities/timers/timer.h"

namespace Morn::Entities {

class TimerHandler : public APhysicsComponentsHandler<TimerHandler, ITimer> {
  ENGINE_TYPE(TimerHandler, "Morn.Entities.TimerHandler", Vt::Essentials::InitializationBehaviour<>)

 public:
  TimerHandler() : handle_([this] { handle(); }) {}
  TimerHandler(const TimerHandler& o) : APhysicsComponentsHandler(o), handle_([this] { handle(); }) {}

  int32_t order() const override {
    return Vt::GameSDK::ConsistentPhysics::toOrder(
        Vt::GameSDK::ConsistentPhysics::MornConsistentServicesOrder::Order::Timers);
  }
  Action beforePhysics2D() const override { return handle_; }

  void Register(ITimer* timer) override;
  void Unregister(ITimer* timer) override;
  // Fires every registered timer that is due and has not triggered yet.
  void handle();

  [[nodiscard]] const std::vector<ITimer*>& timers() const { return timers_; }

 private:
  std::vector<ITimer*> timers_;
  Action handle_;
};

}  // namespace Morn::Entities
