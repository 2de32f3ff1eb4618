/*
 * Each update turns the distance between two bodies into a capsule height, bounded by the width
 * and a maximum, and shifts the capsule so that one end stays put. The maximum and the joint limit
 * derive from values captured in initialize, which must therefore run before consistentUpdate
 * first changes the size. Snapshots reach the collider through the size and offset properties.
 */
#include "entities/movers/expanding_capsule_collider.h"

#include <algorithm>

#include "simulation/snapshots/component_snapshot_attribute.h"

namespace Morn::Entities {

void ExpandingCapsuleCollider::reflect(engine::TypeBuilder<ExpandingCapsuleCollider>& t) {
  t.field("capsuleCollider", &ExpandingCapsuleCollider::capsuleCollider);
  t.field("rigidbody1", &ExpandingCapsuleCollider::rigidbody1);
  t.field("rigidbody2", &ExpandingCapsuleCollider::rigidbody2);
  t.field("additionalOffset", &ExpandingCapsuleCollider::additionalOffset);
  t.field("shrinkLimits", &ExpandingCapsuleCollider::shrinkLimits);
  t.field("shrinkFactor", &ExpandingCapsuleCollider::shrinkFactor);
  Vt::Snapshots::snapshotProperty(t, "size", &ExpandingCapsuleCollider::size, &ExpandingCapsuleCollider::setSize);
  Vt::Snapshots::snapshotProperty(t, "offset", &ExpandingCapsuleCollider::offset, &ExpandingCapsuleCollider::setOffset);
}

// The captured height, joint limit and sign are not copied; a copy holds their defaults until its
// own initialize runs.
ExpandingCapsuleCollider::ExpandingCapsuleCollider(const ExpandingCapsuleCollider& o)
    : Vt::Snapshots::ASnapshotComponent(o),
      capsuleCollider(o.capsuleCollider),
      rigidbody1(o.rigidbody1),
      rigidbody2(o.rigidbody2),
      additionalOffset(o.additionalOffset),
      shrinkWhenDestroyed(o.shrinkWhenDestroyed),
      shrinkLimits(o.shrinkLimits),
      shrinkFactor(o.shrinkFactor) {}

void ExpandingCapsuleCollider::initialize() {
  if (!capsuleCollider) return;
  initialHeight_ = capsuleCollider->size().y;
  if (shrinkLimits) initialJointLimit_ = shrinkLimits->limits().max;
  const float y = capsuleCollider->offset().y;
  startOffsetSign_ = y < 0.0f ? -1.0f : 1.0f;
}

float ExpandingCapsuleCollider::currentShrinkFactor() const {
  return shrinkWhenDestroyed && shrinkWhenDestroyed->isPartDestroyed() ? shrinkFactor : 0.0f;
}

// Solves the height formula of consistentUpdate for the distance at which the capsule reaches its
// maximum height.
float ExpandingCapsuleCollider::currentMaxExpansion() const {
  const float w = capsuleCollider ? capsuleCollider->size().x : 0.0f;
  return currentMaxHeight() - 0.5f * w - additionalOffset;
}

engine::Vec2 ExpandingCapsuleCollider::size() const { return capsuleCollider ? capsuleCollider->size() : engine::Vec2{}; }
void ExpandingCapsuleCollider::setSize(engine::Vec2 value) {
  if (capsuleCollider && !(capsuleCollider->size() == value)) capsuleCollider->setSize(value);
}
engine::Vec2 ExpandingCapsuleCollider::offset() const {
  return capsuleCollider ? capsuleCollider->offset() : engine::Vec2{};
}
void ExpandingCapsuleCollider::setOffset(engine::Vec2 value) {
  if (capsuleCollider && !(capsuleCollider->offset() == value)) capsuleCollider->setOffset(value);
}

void ExpandingCapsuleCollider::consistentUpdate() {
  if (!capsuleCollider || !rigidbody1 || !rigidbody2) return;
  const float w = capsuleCollider->size().x;
  const float dist = (rigidbody1->position() - rigidbody2->position()).magnitude();
  // Width 0.4, distance 0.9 and additionalOffset 0.1 give 0.2 + 0.9 + 0.1 = 1.2. The width wins
  // over a smaller maximum.
  const float h = std::max(w, std::min(currentMaxHeight(), 0.5f * w + dist + additionalOffset));
  if (shrinkLimits) {
    engine::JointTranslationLimits2D limits = shrinkLimits->limits();
    // Starts from the captured limit, so the reduction does not build up over steps: height 1.6
    // and factor 0.3 take off 0.48.
    limits.max = initialJointLimit_ - initialHeight_ * currentShrinkFactor();
    if (!(limits == shrinkLimits->limits())) shrinkLimits->setLimits(limits);
  }
  setSize({w, h});
  // Pins the near end half a width past the local origin: height 1.2 and width 0.4 give offset
  // 0.4, so that end lies at 0.4 - 0.6 = -0.2.
  setOffset({0.0f, (0.5f * h - 0.5f * w) * startOffsetSign_});
}

}  // namespace Morn::Entities
