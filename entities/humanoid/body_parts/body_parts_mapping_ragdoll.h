// Body height on the lying ragdoll: along the legs from their lowest point up to the bottom
// pelvis, then along the torso from the top pelvis to its top end; a push goes to the pelvis
// of the half that owns the mapped height.
#pragma once
#include "entities/humanoid/body_parts/body_parts_mapping.h"

namespace Morn::Entities::Humanoid {

class Ragdoll;

class BodyPartsMapping_Ragdoll : public ABodyPartsMapping {
  ENGINE_TYPE(BodyPartsMapping_Ragdoll, "Morn.Entities.Humanoid.BodyPartsMapping_Ragdoll", ABodyPartsMapping)

 public:
  static void reflect(engine::TypeBuilder<BodyPartsMapping_Ragdoll>& t);

  BodyPartsMapping_Ragdoll() = default;
  BodyPartsMapping_Ragdoll(const BodyPartsMapping_Ragdoll& o) : ABodyPartsMapping(o), ragdoll(o.ragdoll) {}

  // The top pelvis when the height, mapped into the intact parts' range, is at least 0.5;
  // else the bottom pelvis.
  [[nodiscard]] engine::RigidBody2D* getMappedRigidbody(engine::Vec2 position) const override;
  // The nearer of the two segments decides (the upper one on a tie).
  [[nodiscard]] float getLocalHeigthAtPosition(engine::Vec2 position) const override;

  engine::Ref<Ragdoll> ragdoll;
};

}  // namespace Morn::Entities::Humanoid
