// Maps a world position on a humanoid's current body to its 0..1 body height and to the
// rigid body a push there should move; one form per physics setup with bodies.
#pragma once
#include "engine/base/math/vec2.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "entities/humanoid/body_parts/body_parts.h"

namespace Morn::Entities::Humanoid {

class ABodyPartsMapping : public engine::HostBehaviour {
  ENGINE_TYPE(ABodyPartsMapping, "Morn.Entities.Humanoid.ABodyPartsMapping", engine::HostBehaviour)

 public:
  static constexpr float minimumOffset = 0.00001f;
  static void reflect(engine::TypeBuilder<ABodyPartsMapping>& t) {
    t.notAddable();
    t.field("_bodyParts", &ABodyPartsMapping::_bodyParts);
  }

  ABodyPartsMapping() = default;
  ABodyPartsMapping(const ABodyPartsMapping& o) : engine::HostBehaviour(o), _bodyParts(o._bodyParts) {}

  [[nodiscard]] virtual engine::RigidBody2D* getMappedRigidbody(engine::Vec2 position) const = 0;
  [[nodiscard]] virtual float getLocalHeigthAtPosition(engine::Vec2 position) const = 0;
  // Null without body parts.
  [[nodiscard]] const BodyParts::BodyPartConfig* getMappedBodyPartConfig(engine::Vec2 position) const;
  [[nodiscard]] BodyParts* bodyParts() const { return _bodyParts.get(); }

  engine::Ref<BodyParts> _bodyParts;
};

}  // namespace Morn::Entities::Humanoid
