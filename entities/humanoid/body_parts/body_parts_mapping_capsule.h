// Body height on the upright capsule: from the lowest point of the body capsule to the top of
// the head, measured along the segment between them.
#pragma once
#include "entities/humanoid/body_parts/body_parts_mapping.h"

namespace Morn::Entities::Humanoid {

class Capsule;

class BodyPartsMapping_Capsule : public ABodyPartsMapping {
  ENGINE_TYPE(BodyPartsMapping_Capsule, "Morn.Entities.Humanoid.BodyPartsMapping_Capsule", ABodyPartsMapping)

 public:
  static void reflect(engine::TypeBuilder<BodyPartsMapping_Capsule>& t);

  BodyPartsMapping_Capsule() = default;
  BodyPartsMapping_Capsule(const BodyPartsMapping_Capsule& o) : ABodyPartsMapping(o), capsule(o.capsule) {}

  // The head above the top part's threshold (unmapped height), else the body.
  [[nodiscard]] engine::RigidBody2D* getMappedRigidbody(engine::Vec2 position) const override;
  [[nodiscard]] float getLocalHeigthAtPosition(engine::Vec2 position) const override;

  engine::Ref<Capsule> capsule;
};

}  // namespace Morn::Entities::Humanoid
