// Something that listens to input while registered. Both calls are idempotent.
#pragma once

namespace Vt::GameSDK::PlayerInput {

class IInputDelegator {
 public:
  virtual ~IInputDelegator() = default;
  virtual void Register() = 0;
  virtual void UnRegister() = 0;
};

}  // namespace Vt::GameSDK::PlayerInput
