// Draws ImGui draw data on an SDL_Renderer (window or software) with SDL_RenderGeometry.
// Owns the font texture for that renderer.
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
  bool ready() const { return fontTexture_ != nullptr; }
  // Draws every command list; restores the renderer's clip rectangle afterwards.
  void render(const ImDrawData& data);

 private:
  SDL_Renderer* renderer_;
  SDL_Texture* fontTexture_ = nullptr;
};

}  // namespace engine::gui
