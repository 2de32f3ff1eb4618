/*
 * Treats the bent ragdoll as two segments, legs and torso, laid end to end as one 0..1 height. A
 * position is projected onto both segments and the nearer one supplies the distance along the
 * body. getMappedRigidbody then squeezes that height into the intact parts' range before choosing
 * a pelvis.
 */
#include "entities/humanoid/body_parts/body_parts_mapping_ragdoll.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "entities/humanoid/physics_entity_humanoid.h"
#include "entities/humanoid/setups/ragdoll.h"
#include "entities/overlap/physics_helper.h"
#include "utils/vector2_helper.h"

namespace Morn::Entities::Humanoid {

namespace {
engine::Vec2 upOf(const engine::RigidBody2D& body) {
  const float a = body.rotation() * 3.14159265f / 180.0f;
  return {-std::sin(a), std::cos(a)};
}
}  // namespace

void BodyPartsMapping_Ragdoll::reflect(engine::TypeBuilder<BodyPartsMapping_Ragdoll>& t) {
  t.field("ragdoll", &BodyPartsMapping_Ragdoll::ragdoll);
}

float BodyPartsMapping_Ragdoll::getLocalHeigthAtPosition(engine::Vec2 position) const {
  const Ragdoll* r = ragdoll.get();
  // With any piece missing the height is 0, the lowest point of the legs.
  if (!r || !r->_bottomCapsuleCollider || !r->_topCapsuleCollider || !r->bottomRigidbody() || !r->topRigidbody() ||
      !r->bottomPelvisRigidbody() || !r->topPelvisRigidbody())
    return 0.0f;
  namespace V2 = Vt::Essentials::Math::Vector2Helper;
  const float bottomWidth = r->_bottomCapsuleCollider->size().x;
  const float topWidth = r->_topCapsuleCollider->size().x;
  const float radius = bottomWidth / 2.0f;
  // The legs: from their lowest point to just above the bottom pelvis.
  const engine::Vec2 sB = PhysicsHelper::getExtremumPoint(*r->_bottomCapsuleCollider, Extremum::Minimum);
  const engine::Vec2 eB = r->bottomPelvisRigidbody()->position() + upOf(*r->bottomRigidbody()) * radius;
  // The segment reaches past the pelvis by half the leg width; taking that off leaves the part
  // that counts towards the body length.
  const float lB = engine::distance(sB, eB) - bottomWidth / 2.0f;
  // The torso: from just below the top pelvis to its top end.
  const engine::Vec2 sT = r->topPelvisRigidbody()->position() - upOf(*r->topRigidbody()) * radius;
  const engine::Vec2 eT = PhysicsHelper::getExtremumPoint(*r->_topCapsuleCollider, Extremum::Maximum);
  const float lT = engine::distance(sT, eT) - topWidth / 2.0f;
  // The torso's share of the height starts here, half the torso width along its segment, matching
  // the amount taken off lT.
  const engine::Vec2 pT = sT + (eT - sT).normalized() * (topWidth / 2.0f);
  const auto [cB, dB] = V2::closestPointOnAndDistanceToLineSegment(sB, eB, position);
  const auto [cT, dT] = V2::closestPointOnAndDistanceToLineSegment(sT, eT, position);
  const float length = std::max(lB + lT, minimumOffset);
  // Torso heights begin where the legs' length ends. With lB = 0.8 and lT = 0.6, a closest point
  // at pT gives 0.8 / 1.4 = 0.57 and one at eT gives 1.4 / 1.4 = 1.
  if (dB >= dT) return (lB + engine::distance(cT, pT)) / length;
  return engine::distance(cB, sB) / length;
}

engine::RigidBody2D* BodyPartsMapping_Ragdoll::getMappedRigidbody(engine::Vec2 position) const {
  const Ragdoll* r = ragdoll.get();
  if (!r) return nullptr;
  // Without body parts the full range applies and the mapped height equals the local one.
  float min = 0.0f, max = 1.0f;
  if (_bodyParts) std::tie(min, max) = _bodyParts->getMappedMinMaxHeigthValues();
  // Losing the top part moves the switch-over point up: with the range (0, 0.8), local height 0.6
  // maps to 0.48 and selects the bottom pelvis, where the full range would have selected the top
  // one.
  const float m = BodyParts::localToMappedHeigth(getLocalHeigthAtPosition(position), min, max);
  return m >= 0.5f ? r->topPelvisRigidbody() : r->bottomPelvisRigidbody();
}

}  // namespace Morn::Entities::Humanoid
