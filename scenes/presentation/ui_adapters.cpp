/*
 * Carries bound values and camera state over to texts, sprites, transforms, materials and
 * canvases. The two vector adapters request their binding in the start-up routine and write its
 * value when the service-change callback runs; an unbound source changes nothing. The canvas and
 * scale helpers act on enabling, while the camera follower runs in the late frame step.
 */
#include "scenes/presentation/ui_adapters.h"

#include "core/localisation/localizer.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace Vt::GameSDK {

std::string StringToUITextBinder::getText() {
  Essentials::IBindingOf<std::string>* b = Source;
  if (!b || !b->isBound()) return {};
  return Essentials::Localizer::text(b->data());
}

SpritePtr SpriteBindingToSpriteBinding::getData(Essentials::IBindingOf<SpritePtr>* const& inner) {
  if (!inner || !inner->isBound()) return nullptr;
  return inner->data();
}

engine::Routine SpriteRootBindingDefaultValue::awakeEx() {
  // The default is set only once the base start-up has finished.
  co_yield WaitAll{SpriteRootBinding::awakeEx()};
  setImmediate(defaultSprite);
}

engine::Routine Vector3BindingToRectTransformPosition::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(positionBinding, positionBindingName, false, true, true)};
}

void Vector3BindingToRectTransformPosition::onServiceChanged() {
  InitializationBehaviour<>::onServiceChanged();
  if (!positionBinding || !positionBinding->isBound()) return;
  engine::Transform& t = transform();
  const engine::Vec3 now = t.position();
  t.setPosition({positionBinding->data().x, now.y, now.z});
}

engine::Routine Vector3BindingToMaterialProperty::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(vectorBinding, vectorBidningName, false, true, true)};
}

void Vector3BindingToMaterialProperty::onServiceChanged() {
  InitializationBehaviour<>::onServiceChanged();
  if (!material || !vectorBinding || !vectorBinding->isBound()) return;
  material->setVector(materialPropertyName, engine::Vec4(vectorBinding->data(), 0.0f));
}

engine::Camera* CanvasCameraSetter::cameraFor(const std::string& tag) {
  if (tag.empty() || tag == "MainCamera") return engine::Camera::main();
  for (engine::Camera* c : engine::Camera::all())
    if (c && c->sceneObject().tag() == tag) return c;
  return engine::Camera::main();
}

void CanvasCameraSetter::onEnable() {
  if (auto* canvas = sceneObject().getComponent<engine::ui::Canvas>()) canvas->worldCamera = cameraFor(cameraTag);
}

void SyncPositionWithMainCam::follow() {
  engine::Camera* cam = _camera.get();
  // The held camera stays in use while it is active, even if another becomes the main one;
  // otherwise the main camera is looked up again.
  if (!cam || !cam->isActiveAndEnabled()) {
    cam = engine::Camera::main();
    if (cam && !cam->isActiveAndEnabled()) cam = nullptr;
    _camera = cam;
  }
  if (!cam) return;
  const engine::Vec3 at = cam->transform().position();
  // The first usable frame only records the offset: camera x 10 and object x 13 give 3, so a
  // camera at 12 later puts the object at 15. A change of camera keeps the offset.
  if (!offsetInitialized_) {
    offset = transform().position() - at;
    offsetInitialized_ = true;
    return;
  }
  transform().setPosition(at + offset);
}

void SetWorldScale::onEnable() {
  const engine::Transform* parent = transform().parent();
  const engine::Vec3 p = parent ? parent->lossyScale() : engine::Vec3{1, 1, 1};
  // A world scale of 1 under a parent scaled by 2 becomes a local 0.5. Later changes of the
  // parent's scale count only at the next enabling.
  transform().setLocalScale({worldScale.x / p.x, worldScale.y / p.y, worldScale.z / p.z});
}

}  // namespace Vt::GameSDK
