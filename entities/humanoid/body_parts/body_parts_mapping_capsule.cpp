/*
 * Measures height along the straight line from the body capsule's lowest point to the top of the
 * head, then uses that height to choose which of the two bodies a push moves. Missing colliders or
 * bodies give height 0.
 */
#include "entities/humanoid/body_parts/body_parts_mapping_capsule.h"

#include <algorithm>
#include <cmath>

#include "entities/humanoid/physics_entity_humanoid.h"
#include "entities/humanoid/setups/capsule.h"
#include "entities/overlap/physics_helper.h"

namespace Morn::Entities::Humanoid {

void BodyPartsMapping_Capsule::reflect(engine::TypeBuilder<BodyPartsMapping_Capsule>& t) {
  t.field("capsule", &BodyPartsMapping_Capsule::capsule);
}

float BodyPartsMapping_Capsule::getLocalHeigthAtPosition(engine::Vec2 position) const {
  if (!capsule || !capsule->bottomCapsuleCollider() || !capsule->topRigidbody()) return 0.0f;
  const engine::Vec2 s = PhysicsHelper::getExtremumPoint(*capsule->bottomCapsuleCollider(), Extremum::Minimum);
  const engine::RigidBody2D& top = *capsule->topRigidbody();
  const float a = top.rotation() * 3.14159265f / 180.0f;
  // The body's local up axis in world space: (0, 1) at 0 degrees and (-1, 0) at 90.
  const engine::Vec2 up{-std::sin(a), std::cos(a)};
  // The head's top lies half the capsule width beyond the centre of its body.
  const engine::Vec2 e = top.position() + up * (capsule->width() / 2.0f);
  const engine::Vec2 se = e - s;
  // The floor keeps the divisions below from dividing by zero when both ends coincide.
  const float length = std::max(se.magnitude(), minimumOffset);
  // Projection of the position onto the segment, clamped to its ends.
  const float t = std::clamp(engine::dot(position - s, se) / (length * length), 0.0f, 1.0f);
  const engine::Vec2 closest = s + se * t;
  // With s at (0, 0) and e at (0, 2), the position (0.3, 1.5) projects to (0, 1.5) and gives 1.5 /
  // 2 = 0.75.
  return engine::distance(s, closest) / length;
}

engine::RigidBody2D* BodyPartsMapping_Capsule::getMappedRigidbody(engine::Vec2 position) const {
  if (!capsule) return nullptr;
  // Without a part list there is no threshold to compare with, so the push goes to the bottom
  // body.
  const bool head = _bodyParts && !_bodyParts->bodyPartsTopToBottom().empty() &&
                    getLocalHeigthAtPosition(position) > _bodyParts->bodyPartsTopToBottom().front()._heigthThreshold;
  return head ? capsule->topRigidbody() : capsule->bottomRigidbody();
}

}  // namespace Morn::Entities::Humanoid
