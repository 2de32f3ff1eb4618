// The render texture that shows a character's figure in the tactic screen's list: the camera
// on the same object renders the figure into it. It is sized like the camera's view at the
// reference aspect ratio, comes from the engine's pool and is replaced only when that size
// changes; a RawImage shows it through `RenderTextureRawImage`.
#pragma once
#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "framework/bindings/binding.h"

namespace engine::ui {
class RawImage;
}

namespace Morn::Tactics {

struct IntSize {
  int x = 0, y = 0;
  bool operator==(const IntSize&) const = default;
};

class CharacterRenderTextureHandler : public Vt::Essentials::Binding<std::shared_ptr<engine::RenderTexture>> {
  ENGINE_TYPE(CharacterRenderTextureHandler, "Morn.Tactics.CharacterRenderTextureHandler",
              Vt::Essentials::Binding<std::shared_ptr<engine::RenderTexture>>)

 public:
  static constexpr int kDepthBits = 16;

  CharacterRenderTextureHandler() = default;
  // A copy takes its own texture when it is enabled.
  CharacterRenderTextureHandler(const CharacterRenderTextureHandler& o)
      : Binding(o), referenceRenderScale(o.referenceRenderScale) {}

  IntSize referenceRenderScale{1920, 1080};

  // There is no render pipeline with a render scale here: always 1.
  [[nodiscard]] float RenderScale() const { return 1.0f; }
  // The camera's pixel size times the render scale, halves to even.
  [[nodiscard]] IntSize ActualRenderSize() const;
  // The reference aspect ratio at the camera's rendered height.
  [[nodiscard]] static IntSize neededSize(IntSize actual, IntSize reference);

  // Gives the current texture back to the pool and takes one of `size` (none for an empty
  // size); it becomes the camera's target and the binding's datum.
  void RecreateRenderTexture(IntSize size);
  [[nodiscard]] const std::shared_ptr<engine::RenderTexture>& renderTexture() const { return renderTexture_; }
  [[nodiscard]] engine::Camera* camera() const { return camera_.get(); }

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;
  std::shared_ptr<engine::RenderTexture> getData() override { return renderTexture_; }

 private:
  void setCameraTarget(const std::shared_ptr<engine::RenderTexture>& texture);

  engine::Ref<engine::Camera> camera_;
  std::shared_ptr<engine::RenderTexture> renderTexture_;
};

// A RawImage on the same object shows the render texture of a texture binding: the one the
// template names in `sourceBinding` (a copied template points at its own copy), else the
// service named `SourceName`. The direct reference serves a binding that is no ancestor of the
// image, such as a figure camera's handler beside it.
class RenderTextureRawImage : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(RenderTextureRawImage, "Morn.Tactics.RenderTextureRawImage", Vt::Essentials::InitializationBehaviour<>)

 public:
  RenderTextureRawImage() = default;
  RenderTextureRawImage(const RenderTextureRawImage& o)
      : InitializationBehaviour<>(o), SourceName(o.SourceName), sourceBinding(o.sourceBinding) {}

  std::string SourceName;
  engine::Ref<engine::Component> sourceBinding;

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;

 private:
  Vt::Essentials::IBindingOf<std::shared_ptr<engine::RenderTexture>>* Source = nullptr;
  engine::Ref<engine::ui::RawImage> image;
};

}  // namespace Morn::Tactics
