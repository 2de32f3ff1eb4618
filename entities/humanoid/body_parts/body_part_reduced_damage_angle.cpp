/*
 * Picks between the normal and the raised thresholds by the direction of the hit, then leaves the
 * comparison and its effects to the threshold overloads of BodyPart.
 */
#include "entities/humanoid/body_parts/body_part_reduced_damage_angle.h"

namespace Morn::Entities::Humanoid {

void BodyPart_ReducedDamageAngle::reflect(engine::TypeBuilder<BodyPart_ReducedDamageAngle>& t) {
  t.field("angle", &BodyPart_ReducedDamageAngle::angle);
  t.field("centerOfAngle", &BodyPart_ReducedDamageAngle::centerOfAngle);
  t.field("angleDestructionDamageThreshold", &BodyPart_ReducedDamageAngle::angleDestructionDamageThreshold);
  t.field("angleSwapToRagdollImpactMagnitudeThreshold",
          &BodyPart_ReducedDamageAngle::angleSwapToRagdollImpactMagnitudeThreshold);
}

bool BodyPart_ReducedDamageAngle::withinAngle(engine::Vec2 direction) const {
  // The opening spans both sides of the centre: the default 90 accepts directions up to and
  // including 45 degrees from (0, -1).
  return engine::angle(direction, centerOfAngle) <= angle / 2.0f;
}

void BodyPart_ReducedDamageAngle::impact(float impact, engine::Vec2 direction) {
  // The overrides here hide the base overloads, so the threshold version has to be named through
  // BodyPart.
  BodyPart::impact(impact, withinAngle(direction) ? angleSwapToRagdollImpactMagnitudeThreshold
                                                  : swapToRagdollImpactThreshold);
}

void BodyPart_ReducedDamageAngle::damage(float damage, engine::Vec2 direction) {
  // Logged here because the threshold overload called next does not log.
  logDamage(damage, direction);
  BodyPart::damage(damage, withinAngle(direction) ? angleDestructionDamageThreshold : destructionDamageThreshold);
}

}  // namespace Morn::Entities::Humanoid
