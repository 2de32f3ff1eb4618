// A body part that is harder to hurt and to knock over from one direction (a cone around
// `centerOfAngle`), such as a helmeted head hit from above.
#pragma once
#include "entities/humanoid/body_parts/body_part.h"

namespace Morn::Entities::Humanoid {

class BodyPart_ReducedDamageAngle : public BodyPart {
  ENGINE_TYPE(BodyPart_ReducedDamageAngle, "Morn.Entities.Humanoid.BodyPart_ReducedDamageAngle", BodyPart)

 public:
  static void reflect(engine::TypeBuilder<BodyPart_ReducedDamageAngle>& t);

  BodyPart_ReducedDamageAngle() = default;
  BodyPart_ReducedDamageAngle(const BodyPart_ReducedDamageAngle& o) = default;

  void impact(float impact, engine::Vec2 direction) override;
  void damage(float damage, engine::Vec2 direction) override;
  // The unsigned angle to `centerOfAngle` is at most half the opening.
  [[nodiscard]] bool withinAngle(engine::Vec2 direction) const;

  float angle = 90.0f;
  engine::Vec2 centerOfAngle{0.0f, -1.0f};
  float angleDestructionDamageThreshold = 5500.0f;
  float angleSwapToRagdollImpactMagnitudeThreshold = 45.0f;
};

}  // namespace Morn::Entities::Humanoid
