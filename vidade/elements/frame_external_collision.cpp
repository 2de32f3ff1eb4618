/*
 * Condenses one engine collision into the fixed-size record that a bridge element queues, keeping
 * at most the first two contact points.
 */
#include "vidade/elements/frame_external_collision.h"

#include <algorithm>
#include <cmath>

namespace Vt::VavaveReriRIZ {

bool FrameExternalCollisionContainer::assign(const engine::Collision2D& collision, bool stay) {
  // Every contact is tested before anything is written, even those past kMaxContacts, so a refused
  // collision leaves the record as it was.
  for (const engine::ContactPoint2D& c : collision.contacts)
    if (std::isnan(c.normalImpulse) || std::isnan(c.tangentImpulse)) return false;
  contactCount = std::min<std::int32_t>(kMaxContacts, collision.contactCount());
  for (int i = 0; i < contactCount; ++i) {
    const engine::ContactPoint2D& c = collision.contacts[static_cast<std::size_t>(i)];
    contacts[static_cast<std::size_t>(i)] = {c.point, c.normal, c.normalImpulse, c.tangentImpulse};
  }
  relativeVelocity = collision.relativeVelocity;
  otherRigidbody = collision.otherRigidbody;
  rigidbody = collision.rigidbody;
  fromCollisionStay = stay;
  return true;
}

}  // namespace Vt::VavaveReriRIZ
