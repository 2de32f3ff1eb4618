// What a stimulus agent reads and turns of the hostile humanoid it serves. The humanoid types
// implement it (or an adapter does).
#pragma once
#include "engine/base/math/vec2.h"

namespace Morn::StimulusSystem {

class IStimulusHumanoid {
 public:
  virtual ~IStimulusHumanoid() = default;
  // In its capsule set-up and upright or crouching: only then does it take targets and turn.
  [[nodiscard]] virtual bool canFollowStimuli() const = 0;
  // Capsule velocity relative to the ground under it (its last ground hit).
  [[nodiscard]] virtual engine::Vec2 groundRelativeVelocity() const = 0;
  // Horizontal position of the capsule's bottom body.
  [[nodiscard]] virtual float bottomBodyX() const = 0;
  // Where it steers to (the humanoid computes it, partly from the agent).
  [[nodiscard]] virtual float steeringTargetX() const = 0;
  [[nodiscard]] virtual bool flipped() const = 0;
  virtual void setFlipped(bool flipped) = 0;
};

}  // namespace Morn::StimulusSystem
