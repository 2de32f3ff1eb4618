// What a hostile humanoid steers by when it perceives something: its stimulus agent's target
// and distances. The perception layer implements it, so the entity needs nothing more of it.
#pragma once

namespace Morn::Entities::Humanoid {

class IAIStimulusSteering {
 public:
  virtual ~IAIStimulusSteering() = default;
  [[nodiscard]] virtual bool hasStimuliTarget() const = 0;
  // Where the target was last in reach.
  [[nodiscard]] virtual float targetLastInReachPositionX() const = 0;
  [[nodiscard]] virtual float stoppingDistance() const = 0;
  [[nodiscard]] virtual float oversteerDistance() const = 0;
};

}  // namespace Morn::Entities::Humanoid
