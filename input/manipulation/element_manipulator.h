// A construction tool that works on elements with the pointer (link builder, element mover,
// aiming handle, the pointer resting on blocking UI). Busy means it holds the lock.
#pragma once
#include <string>

namespace Vt::GameSDK {

class IElementManipulator {
 public:
  virtual ~IElementManipulator() = default;
  [[nodiscard]] virtual const std::string& ManipulatorIdentifier() const = 0;
  [[nodiscard]] virtual bool IsManipulating() = 0;
  virtual void Cancel() = 0;
};

}  // namespace Vt::GameSDK
