/*
 * Sizes a capsule collider from its parent's world x scale, first once the link is initialised and
 * then at each LengthChanged event while enabled.
 */
#include "entities/timers/scale_link_collider.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace Morn::Entities {

void ScaleLinkCollider::reflect(engine::TypeBuilder<ScaleLinkCollider>& t) {
  t.field("capsuleCollider", &ScaleLinkCollider::capsuleCollider);
  t.field("vidadeLink", &ScaleLinkCollider::vidadeLink);
}

engine::Routine ScaleLinkCollider::awakeEx() {
  co_yield WaitAll{Vt::Essentials::InitializationBehaviour<>::awakeEx()};
  while (vidadeLink && !vidadeLink->isInitialized()) co_yield nullptr;
  updateLength();
}

void ScaleLinkCollider::onEnableEx() {
  if (!vidadeLink) return;
  subscribedLink_ = vidadeLink;
  lengthSubscription_ = vidadeLink->LengthChanged.add([this] { updateLength(); });
}

void ScaleLinkCollider::onDisableEx() {
  if (subscribedLink_) subscribedLink_->LengthChanged.remove(lengthSubscription_);
  subscribedLink_ = nullptr;
}

void ScaleLinkCollider::updateLength() {
  if (!capsuleCollider) return;
  engine::Transform* parent = capsuleCollider->sceneObject().transform().parent();
  const float s = parent ? parent->lossyScale().x : 1.0f;
  if (s == 0.0f) {
    // The width below divides by the scale, so a link of no length switches the collider off until
    // a later call finds one.
    capsuleCollider->setEnabled(false);
    return;
  }
  const float h = capsuleCollider->size().y;
  // With s = 2 and h = 0.5 the local width is 2.5 / 2 = 1.25, which the parent's scale stretches
  // back to 2.5.
  capsuleCollider->setSize({(s + 2.0f * (0.5f * h)) / s, h});
  capsuleCollider->setEnabled(true);
}

}  // namespace Morn::Entities
