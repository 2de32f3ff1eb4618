/*
 * Remembers the renderer's shared material on enable, writes the fade through material() on each
 * frame with nonzero progress, and reinstates the remembered material on disable.
 */
#include "vidade/visuals/vidade_link_dissolver_material_property.h"

#include "engine/core/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "vidade/visuals/vidade_link_dissolver.h"

namespace Vt::VavaveReriRIZ {

void VidadeLinkDissolverMaterialProperty::onEnable() {
  if (!dissolver) dissolver = sceneObject().getComponent<VidadeLinkDissolver>();
  if (!renderer) renderer = sceneObject().getComponent<engine::Renderer>();
  // Must be taken before the first fade write, because onDisable restores exactly this pointer.
  initialSharedMaterial_ = renderer ? renderer->sharedMaterial : nullptr;
}

void VidadeLinkDissolverMaterialProperty::onDisable() {
  engine::Renderer* r = renderer.get();
  if (r && r->sharedMaterial != initialSharedMaterial_) r->sharedMaterial = initialSharedMaterial_;
}

void VidadeLinkDissolverMaterialProperty::updateVisibility() {
  const VidadeLinkDissolver* d = dissolver.get();
  engine::Renderer* r = renderer.get();
  if (!d || !r) return;
  const float progress = d->dissolveValueNormalized();
  // Zero progress skips material() altogether, so an intact link keeps its shared material;
  // progress 0.25 writes 0.75.
  if (progress != 0.0f) r->material()->setFloat(kVisibility, 1.0f - progress);
}

float VidadeLinkDissolverMaterialProperty::visibility() const {
  const engine::Renderer* r = renderer.get();
  // A missing renderer, material or property counts as fully shown.
  if (!r || !r->sharedMaterial || !r->sharedMaterial->hasFloat(kVisibility)) return 1.0f;
  return r->sharedMaterial->getFloat(kVisibility);
}

}  // namespace Vt::VavaveReriRIZ
