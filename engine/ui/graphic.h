// Graphics of the retained UI: the base (colour, pointer target), images of sprites, raw
// images of textures, and texts laid out with SDL2_ttf.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/enum.h"
#include "engine/base/math/color.h"
#include "engine/base/math/rect.h"
#include "engine/core/host_behaviour.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture_2d.h"
#include "engine/text/font_asset.h"
#include "engine/text/text_layout.h"

namespace engine {
class RenderDevice;
}

namespace engine::ui {

class Canvas;

class Graphic : public HostBehaviour {
  ENGINE_TYPE(Graphic, "Engine.UI.Graphic", HostBehaviour)

 public:
  static void reflect(TypeBuilder<Graphic>& t);

 public:
  Color color = Color::white();
  bool pointerTarget = true;
  // Set by selectable transitions; multiplies `color` when drawn.
  Color tint = Color::white();

  // The canvas this graphic draws in (its nearest root canvas), or null.
  Canvas* canvas() const;
  // Screen point inside the graphic's rectangle (rotation and scale respected).
  virtual bool hitTest(Vec2 screenPoint) const;
  // Draws with the canvas scale and the accumulated group alpha.
  virtual void draw(RenderDevice& device, float canvasScale, float alpha) = 0;

 protected:
  std::array<Vec2, 4> screenCorners() const;
};

ENGINE_ENUM(ImageType, (Simple, 0), (Sliced, 1), (Filled, 3))
ENGINE_ENUM(FillMethod, (Horizontal, 0), (Vertical, 1))

class Image : public Graphic {
  ENGINE_TYPE(Image, "Engine.UI.Image", Graphic)

 public:
  static void reflect(TypeBuilder<Image>& t);

 public:
  std::shared_ptr<Sprite> sprite;
  ImageType imageType = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;  // 0 left/bottom, 1 right/top
  float fillAmount = 1.0f;
  bool preserveAspect = false;

  void draw(RenderDevice& device, float canvasScale, float alpha) override;
};

// A texture as it is: an image in memory, or what a camera rendered into a render texture.
// A set `renderTexture` is shown instead of `texture`; one no camera has drawn into yet shows
// nothing.
class RawImage : public Graphic {
  ENGINE_TYPE(RawImage, "Engine.UI.RawImage", Graphic)

 public:
  static void reflect(TypeBuilder<RawImage>& t);

 public:
  std::shared_ptr<Texture2D> texture;
  std::shared_ptr<RenderTexture> renderTexture;
  Rect uvRect{0, 0, 1, 1};

  void draw(RenderDevice& device, float canvasScale, float alpha) override;
};

class Text : public Graphic {
  ENGINE_TYPE(Text, "Engine.UI.Text", Graphic)

 public:
  static void reflect(TypeBuilder<Text>& t);

 public:
  Text() = default;
  Text(const Text& o) = default;

  const std::string& text() const { return text_; }
  void setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    laidOut_.valid = false;
    preferred_.valid = false;
  }
  // Null means the default font.
  const std::shared_ptr<FontAsset>& font() const { return font_; }
  void setFont(std::shared_ptr<FontAsset> font) {
    font_ = std::move(font);
    laidOut_.valid = false;
    preferred_.valid = false;
  }
  // The text's font material, shared with its copies; made on first use. Its wipe mask
  // values (ui/text_mask.h) hide part of the text.
  [[nodiscard]] const std::shared_ptr<Material>& fontSharedMaterial();
  void setFontSharedMaterial(std::shared_ptr<Material> material) { fontMaterial_ = std::move(material); }

  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;
  bool wrap = true;
  float lineSpacing = 1.0f;

  // Size of the unwrapped text in canvas units.
  float preferredWidth() const;
  // Height when wrapped to the current rect width (unwrapped when wrap is off).
  float preferredHeight() const;
  // Both preferred sizes, laid out again only when the text, its settings or the width change
  // (the layout groups ask every frame).
  Vec2 preferredSize() const;
  // Layout at `scale` for the current rect (what draw uses).
  TextLayout layout(float scale) const;

  void draw(RenderDevice& device, float canvasScale, float alpha) override;

 private:
  // What draw laid out last and for which settings: laid out again only when one changes.
  struct LaidOut {
    bool valid = false;
    int pixelSize = 0;
    float maxWidth = 0;
    bool richText = true;
    bool wrap = true;
    float lineSpacing = 1.0f;
    std::uint64_t fonts = 0;
    TextLayout layout;
  };

  struct Preferred {
    bool valid = false;
    int fontSize = 0;
    float maxWidth = 0;
    bool richText = true;
    bool wrap = true;
    float lineSpacing = 1.0f;
    std::uint64_t fonts = 0;
    Vec2 size;
  };

  std::string text_;
  std::shared_ptr<FontAsset> font_;
  std::shared_ptr<Material> fontMaterial_;
  LaidOut laidOut_;
  mutable Preferred preferred_;
};

// The older plain text element; same renderer, rich text off by default.
class LegacyText : public Text {
  ENGINE_TYPE(LegacyText, "Engine.UI.LegacyText", Text)

 public:
  static void reflect(TypeBuilder<LegacyText>& t) { (void)t; }

 public:
  LegacyText() { richText = false; }
};

}  // namespace engine::ui
