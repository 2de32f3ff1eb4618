// The texture that shows a character's figure in the tactic screen's list, sized like the
// view's camera at the reference aspect ratio and replaced only when that size changes. The
// engine draws cameras to the screen only, so the handler paints the figure (torso capsule and
// head in the character's main colour) into the texture itself whenever the character or the
// size changes; a RawImage shows it through `RenderTextureRawImage` while a character is bound.
#pragma once
#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "engine/render/texture_2d.h"
#include "framework/bindings/binding.h"
#include "tactics/characters/character.h"

namespace engine::ui {
class RawImage;
}

namespace Morn::Tactics {

struct IntSize {
  int x = 0, y = 0;
  bool operator==(const IntSize&) const = default;
};

class CharacterRenderTextureHandler : public Vt::Essentials::Binding<std::shared_ptr<engine::Texture2D>> {
  ENGINE_TYPE(CharacterRenderTextureHandler, "Morn.Tactics.CharacterRenderTextureHandler",
              Vt::Essentials::Binding<std::shared_ptr<engine::Texture2D>>)

 public:
  CharacterRenderTextureHandler() = default;
  CharacterRenderTextureHandler(const CharacterRenderTextureHandler& o)
      : Binding(o), referenceRenderScale(o.referenceRenderScale), characterBindingName(o.characterBindingName) {}

  IntSize referenceRenderScale{1920, 1080};
  std::string characterBindingName;

  // No render pipeline with a render scale here: always 1.
  [[nodiscard]] float RenderScale() const { return 1.0f; }
  // The camera's pixel size times the render scale, halves to even.
  [[nodiscard]] IntSize ActualRenderSize() const;
  // The reference aspect ratio at the camera's rendered height.
  [[nodiscard]] static IntSize neededSize(IntSize actual, IntSize reference);

  void RecreateRenderTexture(IntSize size);
  [[nodiscard]] const std::shared_ptr<engine::Texture2D>& renderTexture() const { return renderTexture_; }

  // Paints the figure in `color` over a transparent background.
  static void paintFigure(engine::Texture2D& texture, engine::Color color);

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;
  void onServiceChanged() override;
  std::shared_ptr<engine::Texture2D> getData() override { return renderTexture_; }

 private:
  void repaint();

  engine::Ref<engine::Camera> camera;
  Vt::Essentials::IBindingOf<const Character*>* characterBinding = nullptr;
  std::shared_ptr<engine::Texture2D> renderTexture_;
};

// A RawImage on the same object shows the texture of a texture binding.
class RenderTextureRawImage : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(RenderTextureRawImage, "Morn.Tactics.RenderTextureRawImage", Vt::Essentials::InitializationBehaviour<>)

 public:
  RenderTextureRawImage() = default;
  RenderTextureRawImage(const RenderTextureRawImage& o) : InitializationBehaviour<>(o), SourceName(o.SourceName) {}

  std::string SourceName;

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;

 private:
  Vt::Essentials::IBindingOf<std::shared_ptr<engine::Texture2D>>* Source = nullptr;
  engine::Ref<engine::ui::RawImage> image;
};

}  // namespace Morn::Tactics
