// The contract the start-up coordinator drives: start-up state, the engine's enabled flag,
// the framework's own start, enable and disable steps.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/async/routine.h"
#include "framework/routines/yield.h"

namespace engine {
class HostBehaviour;
}

namespace Vt::Essentials {

class CoroutineEx;

enum class InitializationBehaviourState : std::uint8_t {
  IsEnabledInHierarchy = 1,
  WasEnabled = 2,
  IsChangeOverride = 4,
  SentStateChanged = 8,
};
inline InitializationBehaviourState operator|(InitializationBehaviourState a, InitializationBehaviourState b) {
  return static_cast<InitializationBehaviourState>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}

class IInitializingBehaviour : public virtual IYield {
 public:
  virtual void setState(YieldState state, bool sendYield) = 0;
  virtual void sendStateYield() = 0;
  // The engine's enabled flag of the component.
  virtual bool isEnabled() const = 0;
  virtual void setIsEnabled(bool enabled) = 0;
  virtual bool isEnabledInHierarchy() const = 0;
  // The start-up routine (the component's overridable awakeEx).
  virtual engine::Routine frameworkAwakeEx() = 0;
  virtual const std::shared_ptr<CoroutineEx>& coroutineAwakeEx() const = 0;
  virtual void setCoroutineAwakeEx(std::shared_ptr<CoroutineEx> runner) = 0;
  // The framework enable and disable steps.
  virtual void frameworkOnEnableEx() = 0;
  virtual void frameworkOnDisableEx() = 0;
  // The engine component behind it.
  virtual engine::HostBehaviour& hostBehaviour() = 0;
};

}  // namespace Vt::Essentials
