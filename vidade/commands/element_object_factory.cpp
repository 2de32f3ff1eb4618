/*
 * Makes the scene object for a joint or link from its config's template and removes such objects
 * again. Creation runs in a fixed order: take the initialiser lock, instantiate deactivated, find
 * the wanted component, let the caller's callback fill it in, and request activation last. Both
 * failure paths log and return null, so callers have to test the result.
 */
#include "vidade/commands/element_object_factory.h"

#include "engine/base/log.h"
#include "framework/lifecycle/initializer.h"
#include "framework/objects/scene_object_helper.h"
#include "simulation/spawning/global_entity_instantiator.h"
#include "vidade/elements/vidade_joint.h"
#include "vidade/elements/vidade_link_component.h"

namespace Vt::VavaveReriRIZ {

using GameSDK::ConsistentPhysics::GlobalEntityInstantiator;
using GameSDK::ConsistentPhysics::InstantiateSettings;

VidadeConstructionElement* createElementObject(const ConstructionElementConfig& config, const char* group,
                                               engine::Vec2 position_PS, bool wantLink,
                                               const std::function<void(VidadeConstructionElement&)>& initialise) {
  engine::SceneObject* prefab = config.prefab.get();
  if (prefab == nullptr) {
    engine::Log::error("[VidadeCommands] Element config " + std::to_string(config.id) + " has no object template");
    return nullptr;
  }
  // Held until the element is initialised and its object active, also when something throws.
  Essentials::UnlockOnDispose startLock = Essentials::Initializer::lock();
  InstantiateSettings settings;
  // The bridge plane is 2D, so depth is fixed at 0 within the group.
  settings.localPosition = engine::Vec3{position_PS.x, position_PS.y, 0.0f};
  // Keeps the object inactive on creation, so the callback sees the element before it goes live.
  settings.activation = GameSDK::ConsistentPhysics::ActivationType::AlwaysDeactivate;
  engine::SceneObject& object = GlobalEntityInstantiator::instantiateObject(*prefab, group, settings);
  VidadeConstructionElement* element = nullptr;
  if (wantLink)
    element = object.getComponent<VidadeLinkComponent>();
  else
    element = object.getComponent<VidadeJoint>();
  if (element == nullptr) {
    engine::Log::error(std::string("[VidadeCommands] Template \"") + prefab->name() + "\" has no " +
                       (wantLink ? "link" : "joint") + " component");
    // The instance exists by now, so it has to go before the null return; otherwise an inactive
    // object without an owner would stay in the group.
    Essentials::SceneObjectHelper::destroyImmediate(object);
    return nullptr;
  }
  // Ids, joints and configs belong in this callback: it is the last point at which the element can
  // be set up before activation.
  initialise(*element);
  Essentials::Initializer::activateOnUnlock(object);
  return element;
}

void destroyElementObject(VidadeConstructionElement& element) {
  Essentials::SceneObjectHelper::destroyImmediate(element.sceneObject());
}

}  // namespace Vt::VavaveReriRIZ
