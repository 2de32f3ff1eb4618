// Something that fires once at a simulated time: the timer handler calls `trigger` in the first
// step whose time reaches `endTime`, and again in every later step while `hasTriggered` is false.
#pragma once

namespace Morn::Entities {

class ITimer {
 public:
  virtual ~ITimer() = default;
  [[nodiscard]] virtual bool hasTriggered() const = 0;
  // Simulated seconds.
  [[nodiscard]] virtual float endTime() const = 0;
  virtual void trigger() = 0;
};

}  // namespace Morn::Entities
