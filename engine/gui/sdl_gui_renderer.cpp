/*
 * Turns finished ImGui draw data into SDL geometry calls, one for each draw command with a visible
 * clip area. The font texture is made on the first draw that gets past the early checks, then
 * reused. A failed creation is remembered, so later passes return early without retrying or
 * logging again.
 */
#include "engine/gui/sdl_gui_renderer.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/base/log.h"

namespace engine::gui {

SdlGuiRenderer::SdlGuiRenderer(SDL_Renderer* renderer, ImFontAtlas& atlas) : renderer_(renderer), atlas_(atlas) {}

bool SdlGuiRenderer::makeFontTexture() {
  if (fontTexture_) return true;
  if (failed_) return false;
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  // The pixels stay owned by the atlas; this call also builds the atlas if that has not happened
  // yet.
  atlas_.GetTexDataAsRGBA32(&pixels, &w, &h);
  fontTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!fontTexture_) {
    Log::error(std::string("GUI font texture could not be created: ") + SDL_GetError());
    failed_ = true;
    return false;
  }
  // The last argument is the row length in bytes, four per pixel: a 512 pixel wide atlas has rows
  // of 2048 bytes.
  SDL_UpdateTexture(fontTexture_, nullptr, pixels, w * 4);
  SDL_SetTextureBlendMode(fontTexture_, SDL_BLENDMODE_BLEND);
  // Glyphs are rasterised large and drawn smaller, so linear filtering is needed for smooth edges.
  SDL_SetTextureScaleMode(fontTexture_, SDL_ScaleModeLinear);
  return true;
}

SdlGuiRenderer::~SdlGuiRenderer() {
  // SDL_DestroyRenderer also frees the textures of its renderer, so this object must be destroyed
  // before the SDL_Renderer it borrows.
  if (fontTexture_) SDL_DestroyTexture(fontTexture_);
}

void SdlGuiRenderer::render(const ImDrawData& data) {
  if (!renderer_ || !data.Valid) return;
  if (data.DisplaySize.x <= 0 || data.DisplaySize.y <= 0) return;
  if (!makeFontTexture()) return;

  // The flag is kept apart from the rectangle because a renderer without clipping reports an empty
  // one, and setting that back would not mean "no clipping".
  const SDL_bool hadClip = SDL_RenderIsClipEnabled(renderer_);
  SDL_Rect oldClip{};
  SDL_RenderGetClipRect(renderer_, &oldClip);

  const ImVec2 off = data.DisplayPos;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList* list = data.CmdLists[n];
    const ImDrawVert* vtx = list->VtxBuffer.Data;
    const ImDrawIdx* idx = list->IdxBuffer.Data;
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback) {
        // ImDrawCallback_ResetRenderState is a marker value, not a real function, so it must never
        // be called.
        if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
        continue;
      }
      // Clip rectangle in the renderer's logical coordinates (its own scale applies on top).
      const float x0 = std::max(0.0f, (cmd.ClipRect.x - off.x) * data.FramebufferScale.x);
      const float y0 = std::max(0.0f, (cmd.ClipRect.y - off.y) * data.FramebufferScale.y);
      const float x1 = std::min(data.DisplaySize.x * data.FramebufferScale.x, (cmd.ClipRect.z - off.x) * data.FramebufferScale.x);
      const float y1 = std::min(data.DisplaySize.y * data.FramebufferScale.y, (cmd.ClipRect.w - off.y) * data.FramebufferScale.y);
      if (x1 <= x0 || y1 <= y0) continue;
      // Rounds outwards so that partly covered pixels stay visible: x0 = 10.4 and x1 = 20.2 give a
      // left edge of 10 and a width of ceil(10.2) = 11.
      SDL_Rect clip{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                    static_cast<int>(std::ceil(x1 - std::floor(x0))), static_cast<int>(std::ceil(y1 - std::floor(y0)))};
      SDL_RenderSetClipRect(renderer_, &clip);

      // Indices count from the command's own vertex offset, so the pointer moves forward and the
      // vertex count passed below shrinks by the same amount.
      const ImDrawVert* v = vtx + cmd.VtxOffset;
      const int stride = static_cast<int>(sizeof(ImDrawVert));
      auto* tex = static_cast<SDL_Texture*>(cmd.GetTexID());
      if (!tex) tex = fontTexture_;
      // ImDrawVert::col holds R, G, B, A bytes in memory order, which is SDL_Color's layout.
      SDL_RenderGeometryRaw(renderer_, tex,
                            reinterpret_cast<const float*>(reinterpret_cast<const char*>(v) + offsetof(ImDrawVert, pos)), stride,
                            reinterpret_cast<const SDL_Color*>(reinterpret_cast<const char*>(v) + offsetof(ImDrawVert, col)), stride,
                            reinterpret_cast<const float*>(reinterpret_cast<const char*>(v) + offsetof(ImDrawVert, uv)), stride,
                            list->VtxBuffer.Size - static_cast<int>(cmd.VtxOffset), idx + cmd.IdxOffset,
                            static_cast<int>(cmd.ElemCount), static_cast<int>(sizeof(ImDrawIdx)));
    }
  }
  SDL_RenderSetClipRect(renderer_, hadClip ? &oldClip : nullptr);
}

}  // namespace engine::gui
