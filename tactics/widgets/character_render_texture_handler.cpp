/*
 * Provides a pooled render texture for a figure camera and shows it on a UI image. Enabling the
 * handler computes the size from the camera, takes a texture if needed and makes it the camera's
 * target; disabling detaches it and returns it to the pool. The image side reads the texture
 * through the binding interface, so a replacement reaches it as a service change.
 */
#include "tactics/widgets/character_render_texture_handler.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"

namespace Morn::Tactics {

namespace {
// Under the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int roundHalfEven(float v) { return static_cast<int>(std::nearbyint(v)); }
}  // namespace

IntSize CharacterRenderTextureHandler::ActualRenderSize() const {
  const float s = RenderScale();
  const engine::Camera* c = camera_.get();
  // Without a camera the size is 0 x 0, which ends in no texture being taken.
  const int w = c ? c->pixelWidth() : 0;
  const int h = c ? c->pixelHeight() : 0;
  return {roundHalfEven(static_cast<float>(w) * s), roundHalfEven(static_cast<float>(h) * s)};
}

IntSize CharacterRenderTextureHandler::neededSize(IntSize actual, IntSize reference) {
  if (reference.y <= 0) return {0, 0};
  // Only the actual height counts. A view of 1000 x 720 with reference 1920 x 1080 gives s = 0.667
  // and a size of 1280 x 720. The check above keeps a zero reference height out of the division.
  const float s = static_cast<float>(actual.y) / static_cast<float>(reference.y);
  return {roundHalfEven(s * static_cast<float>(reference.x)), roundHalfEven(s * static_cast<float>(reference.y))};
}

engine::Routine CharacterRenderTextureHandler::awakeEx() {
  co_yield WaitAll{Binding::awakeEx()};
  camera_ = sceneObject().getComponent<engine::Camera>();
}

void CharacterRenderTextureHandler::onEnableEx() {
  Binding::onEnableEx();
  const IntSize needed = neededSize(ActualRenderSize(), referenceRenderScale);
  if (!renderTexture_ || renderTexture_->width() != needed.x || renderTexture_->height() != needed.y)
    RecreateRenderTexture(needed);
  // Needed when the existing texture was kept, since RecreateRenderTexture sets the target only
  // for a new one.
  setCameraTarget(renderTexture_);
}

void CharacterRenderTextureHandler::onDisableEx() {
  Binding::onDisableEx();
  // The camera lets go before the texture returns to the pool, which may hand it out again.
  setCameraTarget(nullptr);
  if (renderTexture_) engine::RenderTexturePool::release(std::move(renderTexture_));
  renderTexture_.reset();
}

void CharacterRenderTextureHandler::setCameraTarget(const std::shared_ptr<engine::RenderTexture>& texture) {
  if (engine::Camera* c = camera_.get()) c->targetTexture = texture;
}

void CharacterRenderTextureHandler::RecreateRenderTexture(IntSize size) {
  if (renderTexture_) engine::RenderTexturePool::release(std::move(renderTexture_));
  renderTexture_.reset();
  if (size.x > 0 && size.y > 0) {
    renderTexture_ = engine::RenderTexturePool::acquire(size.x, size.y, kDepthBits,
                                                        engine::RenderTextureFormat::R8G8B8A8_UNorm);
    if (renderTexture_) renderTexture_->setName("CharacterFigure");
  }
  setCameraTarget(renderTexture_);
  // Must follow the assignment of `renderTexture_`, because getData returns that member as it
  // stands, null included.
  updateBindingImmediate();
  setChanged();
}

engine::Routine RenderTextureRawImage::awakeEx() {
  if (engine::Component* direct = sourceBinding.get()) {
    Source = dynamic_cast<Vt::Essentials::IBindingOf<std::shared_ptr<engine::RenderTexture>>*>(direct);
    auto* starting = dynamic_cast<Vt::Essentials::IInitializingBehaviour*>(direct);
    // Both interfaces are required: one to read the texture, the other to wait for the component's
    // start.
    if (Source == nullptr || starting == nullptr) {
      engine::Log::error("[RenderTextureRawImage] " + direct->typeName() + " is no render texture binding", this);
      Source = nullptr;
      co_yield WaitAll{InitializationBehaviour<>::awakeEx()};
    } else {
      // A direct reference does not pass through getService, so the dependency and the wait are
      // set up by hand.
      addDependency(Source);
      co_yield WaitAll{InitializationBehaviour<>::awakeEx(), waitForServiceToAwake(starting)};
    }
  } else {
    co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(Source, SourceName, false, true, true)};
  }
  image = sceneObject().getComponent<engine::ui::RawImage>();
}

void RenderTextureRawImage::onServiceChanged() {
  InitializationBehaviour<>::onServiceChanged();
  if (!image) return;
  // An unbound or missing source clears the image, so it does not hold on to a texture the handler
  // has given back.
  image->renderTexture = Source != nullptr && Source->isBound() ? Source->data() : nullptr;
}

}  // namespace Morn::Tactics
