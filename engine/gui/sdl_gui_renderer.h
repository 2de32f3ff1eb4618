// Draws ImGui draw data on an SDL_Renderer (window or software) with SDL_RenderGeometry.
// Owns the font texture for that renderer, made from the atlas at the first draw (the atlas is
// built by then; a window that never shows the GUI never rasterises it).
#pragma once

struct SDL_Renderer;
struct SDL_Texture;
struct ImDrawData;
struct ImFontAtlas;

namespace engine::gui {

class SdlGuiRenderer {
 public:
  SdlGuiRenderer(SDL_Renderer* renderer, ImFontAtlas& atlas);
  ~SdlGuiRenderer();
  SdlGuiRenderer(const SdlGuiRenderer&) = delete;
  SdlGuiRenderer& operator=(const SdlGuiRenderer&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }
  // False once the font texture could not be made (logged); nothing is drawn then.
  bool ready() const { return renderer_ != nullptr && !failed_; }
  // Draws every command list; restores the renderer's clip rectangle afterwards.
  void render(const ImDrawData& data);

 private:
  bool makeFontTexture();

  SDL_Renderer* renderer_;
  ImFontAtlas& atlas_;
  SDL_Texture* fontTexture_ = nullptr;
  bool failed_ = false;
};

}  // namespace engine::gui
