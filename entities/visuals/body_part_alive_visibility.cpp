/*
 * Ties this object's visibility to the destroyed state of a body part found through its parents.
 * The part is looked up once on awake, its change event is held only between enable and disable,
 * and every change leads to refresh().
 */
#include "entities/visuals/body_part_alive_visibility.h"

#include "engine/core/scene_object.h"

namespace Morn::Entities::Visuals {

engine::Routine BodyPartAliveVisibility::awakeEx() {
  co_yield WaitAll{Vt::Essentials::Visibility<>::awakeEx()};
  bodyPart_ = sceneObject().getComponentInParent<Humanoid::BodyPart>(true);
}

void BodyPartAliveVisibility::onEnableEx() {
  Vt::Essentials::Visibility<>::onEnableEx();
  Humanoid::BodyPart* part = bodyPart_.get();
  if (!part) return;
  if (!subscribed_) {
    part->destroyedChanged.add(this, &BodyPartAliveVisibility::partChanged);
    subscribed_ = true;
  }
  // The part may have changed while nothing was subscribed, so its state is read afresh here.
  refresh();
}

void BodyPartAliveVisibility::onDisableEx() {
  if (subscribed_)
    if (Humanoid::BodyPart* part = bodyPart_.get()) part->destroyedChanged.remove(this, &BodyPartAliveVisibility::partChanged);
  subscribed_ = false;
  Vt::Essentials::Visibility<>::onDisableEx();
}

void BodyPartAliveVisibility::refresh() {
  if (const Humanoid::BodyPart* part = bodyPart_.get()) setVisible(!part->destroyed());
}

}  // namespace Morn::Entities::Visuals
