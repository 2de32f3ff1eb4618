/*
 * Turns the Broke event of one link component into one spawned copy of the prefab, listening only
 * between onEnable and onDisable.
 */
#include "scenes/presentation/vidade_link_broke_effect_spawner.h"

#include <string>

#include "engine/core/transform.h"
#include "simulation/spawning/global_entity_instantiator.h"

namespace Vt::GameSDK {

using ConsistentPhysics::GlobalEntityInstantiator;

void VidadeLinkBrokeEffectSpawner::reflect(engine::TypeBuilder<VidadeLinkBrokeEffectSpawner>& t) {
  t.field("prefab", &VidadeLinkBrokeEffectSpawner::prefab);
}

void VidadeLinkBrokeEffectSpawner::onCreate() {
  vidadeLink_ = sceneObject().getComponentInParent<VavaveReriRIZ::VidadeLinkComponent>(true);
}

void VidadeLinkBrokeEffectSpawner::onEnable() {
  // Without a link in the parents the component stays idle. The flag stops a repeated enable from
  // adding a second handler, which would spawn two effects per break.
  if (!vidadeLink_ || subscribed_) return;
  vidadeLink_->Broke.add(this, &VidadeLinkBrokeEffectSpawner::linkBroke);
  subscribed_ = true;
}

void VidadeLinkBrokeEffectSpawner::onDisable() {
  if (subscribed_ && vidadeLink_) vidadeLink_->Broke.remove(this, &VidadeLinkBrokeEffectSpawner::linkBroke);
  subscribed_ = false;
}

void VidadeLinkBrokeEffectSpawner::linkBroke() {
  const engine::SceneObject* templ = prefab.get();
  // An unset prefab means no effect, not an error.
  if (!templ) return;
  ConsistentPhysics::InstantiateSettings settings;
  // These are this object's own position and rotation at the moment of the break.
  settings.localPosition = transform().position();
  settings.localRotation = transform().rotation();
  settings.activation = Essentials::ActivationType::AlwaysActivate;
  (void)GlobalEntityInstantiator::instantiateObject(*templ, std::string("Effects"), settings);
}

}  // namespace Vt::GameSDK
