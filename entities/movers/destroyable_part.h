// A body part that can be destroyed (a humanoid's torso part, read by the expanding capsule).
#pragma once

namespace Morn::Entities {

class IDestroyablePart {
 public:
  virtual ~IDestroyablePart() = default;
  [[nodiscard]] virtual bool isPartDestroyed() const = 0;
};

}  // namespace Morn::Entities
