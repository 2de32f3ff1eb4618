// The registry entry of a singleton system. It carries the system state and outlives the
// component: an asynchronous shutdown that finishes after the component was destroyed reports
// through it, and the entry leaves the registry once the state is NotInitialized or Disabled.
#pragma once
#include <functional>
#include <string>

#include "framework/singletons/system_state.h"

namespace Vt::Essentials {

class SingletonSystemHandle final : public ISingletonSystem {
 public:
  explicit SingletonSystemHandle(std::string className) : className_(std::move(className)) {}

  SystemState systemState() const override { return state_; }
  // Stores a different state and tells the component (while it lives) so its dependants refresh.
  void setSystemState(SystemState state) {
    if (state == state_) return;
    state_ = state;
    if (onChanged_) onChanged_();
  }
  const std::string& className() const { return className_; }
  // Whether the component still exists.
  bool componentAlive() const { return static_cast<bool>(onChanged_); }

  void attach(std::function<void()> onChanged) { onChanged_ = std::move(onChanged); }
  void detach() { onChanged_ = nullptr; }

 private:
  std::string className_;
  SystemState state_ = SystemState::NotInitialized;
  std::function<void()> onChanged_;
};

}  // namespace Vt::Essentials
