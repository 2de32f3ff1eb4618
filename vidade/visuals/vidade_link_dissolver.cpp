/*
 * Advances the dissolve of broken links in simulated time. The service registers with the physics
 * stepper while it is enabled, and before a physics step its action walks the link registry and
 * passes the step length to the dissolver of each broken link. A dissolver adds up that time and
 * acts at two thresholds, first ending collisions and then the body's simulation. The accumulated
 * time also gives the normalised value the bridge renderer fades by.
 */
#include "vidade/visuals/vidade_link_dissolver.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/tags_layers.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "simulation/stepper/physics_stepper.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/registries/vidade_link_registry.h"

namespace Vt::VavaveReriRIZ {

using GameSDK::ConsistentPhysics::PhysicsStepper;

void VidadeLinkDissolver::reflect(engine::TypeBuilder<VidadeLinkDissolver>& t) {
  t.field("dissolveDuration", &VidadeLinkDissolver::dissolveDuration);
  t.field("disableCollisionAfter", &VidadeLinkDissolver::disableCollisionAfter);
  t.field("noCollisionLayerName", &VidadeLinkDissolver::noCollisionLayerName);
}

void VidadeLinkDissolveService::onEnable() { PhysicsStepper::registerConsistentService(this); }
void VidadeLinkDissolveService::onDisable() { PhysicsStepper::unRegisterConsistentService(this); }

VidadeLinkDissolveService::Action VidadeLinkDissolveService::beforePhysics2D() const {
  // The action captures nothing and reads the step length and the registry when it runs, so links
  // added or removed since then are accounted for.
  return [] {
    const float dt = PhysicsStepper::deltaTime();
    for (VidadeLinkComponent* link : VidadeLinkComponent::linksRegistry().elements)
      if (link && link->isBroken())
        if (auto* d = link->sceneObject().getComponent<VidadeLinkDissolver>()) d->updateDissolve(dt);
  };
}

void VidadeLinkDissolver::setRecursiveLayer(engine::SceneObject& o, int layer) {
  o.setLayer(layer);
  for (engine::Transform* child : o.transform().children()) setRecursiveLayer(child->sceneObject(), layer);
}

void VidadeLinkDissolver::updateDissolve(float stepLength) {
  const VidadeLinkComponent* link = sceneObject().getComponent<VidadeLinkComponent>();
  // Once the full duration is reached, later steps do nothing.
  if (!link || !link->isBroken() || curDissolveDuration_ >= dissolveDuration) return;
  // Capped at the duration, so the normalised value ends at exactly 1.
  curDissolveDuration_ = std::min(dissolveDuration, curDissolveDuration_ + stepLength);
  // A collision delay past the dissolve ends collisions with the simulation.
  if (!collisionDeactivated_ && curDissolveDuration_ >= std::min(disableCollisionAfter, dissolveDuration)) {
    collisionDeactivated_ = true;
    const int layer = engine::Layers::nameToLayer(noCollisionLayerName);
    // A negative index means the layer name was not found, so the colliders are disabled instead.
    if (layer >= 0)
      setRecursiveLayer(sceneObject(), layer);
    else
      for (engine::Collider2D* c : sceneObject().getComponentsInChildren<engine::Collider2D>(true)) c->setEnabled(false);
  }
  if (curDissolveDuration_ >= dissolveDuration && !simulationStopped_) {
    simulationStopped_ = true;
    if (engine::RigidBody2D* body = sceneObject().getComponent<engine::RigidBody2D>()) body->setSimulated(false);
  }
}

}  // namespace Vt::VavaveReriRIZ
