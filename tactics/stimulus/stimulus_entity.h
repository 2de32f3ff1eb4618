// What perception reads of the entity a source or listener belongs to: its facing. The
// entity types implement it (or an adapter does) so perception needs nothing else of them.
#pragma once
#include "engine/base/math/vec2.h"

namespace Morn::StimulusSystem {

class IStimulusEntity {
 public:
  virtual ~IStimulusEntity() = default;
  // Faces the negative x direction.
  [[nodiscard]] virtual bool stimulusFlipped() const = 0;
  // The facing direction in 2D (the right axis, negated when flipped).
  [[nodiscard]] virtual engine::Vec2 stimulusForward() const = 0;
};

}  // namespace Morn::StimulusSystem
