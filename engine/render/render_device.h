// RenderDevice: one SDL_Renderer (a window's, or a software one on a memory surface for
// headless screenshots) with the texture uploads and the 2D drawing calls the UI needs.
// Positions are pixels of the current target (the screen, or a render texture set with
// `setRenderTarget`) with the origin bottom-left, y up; the device flips y.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/base/math/color.h"
#include "engine/base/math/rect.h"
#include "engine/base/math/vec2.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture_2d.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Camera;

struct UiVertex {
  Vec2 position;  // screen pixels, y up
  Color color;
  Vec2 uv;        // 0..1, v = 0 at the bottom of the texture
};

class RenderDevice {
 public:
  // Wraps a renderer owned by someone else (the window driver).
  explicit RenderDevice(SDL_Renderer* renderer);
  // A software renderer on its own RGBA surface; null (logged) when SDL refuses.
  static std::unique_ptr<RenderDevice> createSoftware(int width, int height);
  ~RenderDevice();
  RenderDevice(const RenderDevice&) = delete;
  RenderDevice& operator=(const RenderDevice&) = delete;

  SDL_Renderer* sdl() const { return renderer_; }
  // Size of the current target.
  int width() const;
  int height() const;

  // Later drawing goes into `target` (its device texture is made on first use); null goes
  // back to the screen. False (logged) when the device cannot make or select the texture.
  bool setRenderTarget(const std::shared_ptr<RenderTexture>& target);
  [[nodiscard]] const RenderTexture* renderTarget() const { return target_.get(); }

  void clear(Color c);
  // Triangles of `vertices` (indices in groups of three), textured with `texture` (null:
  // white). Vertex colours multiply the texture.
  void drawTriangles(const std::shared_ptr<Texture2D>& texture, const std::vector<UiVertex>& vertices,
                     const std::vector<int>& indices);
  // A quad from four corners in the order bottom-left, top-left, top-right, bottom-right.
  void drawQuad(const std::shared_ptr<Texture2D>& texture, const std::array<Vec2, 4>& corners, Color color,
                Rect uv = Rect(0, 0, 1, 1));
  // The same with what a camera drew into a render texture; nothing before it was drawn.
  void drawTriangles(const RenderTexture& texture, const std::vector<UiVertex>& vertices,
                     const std::vector<int>& indices);
  void drawQuad(const RenderTexture& texture, const std::array<Vec2, 4>& corners, Color color,
                Rect uv = Rect(0, 0, 1, 1));
  // Untextured triangles added onto what is there (rgb x alpha added, the target's alpha kept):
  // light.
  void drawAdditive(const std::vector<UiVertex>& vertices, const std::vector<int>& indices);
  void fillRect(Rect screenRect, Color color);
  // Sets every pixel of the rectangle to `color`, alpha included (no blending).
  void replaceRect(Rect screenRect, Color color);
  // Clip rectangle in screen pixels (y up); nullopt turns clipping off.
  void setClip(std::optional<Rect> screenRect);
  // The clip rectangle set last (nullopt: none).
  [[nodiscard]] const std::optional<Rect>& clip() const { return clip_; }

  // While set, every vertex position is a world (x, y) at depth `worldZ` and is projected
  // through the camera (world-space canvases). Null turns it off.
  void setWorldProjection(const Camera* camera, float worldZ = 0.0f) {
    projection_ = camera;
    projectionZ_ = worldZ;
  }

  // The pixels drawn so far into the current target (rows top first).
  std::shared_ptr<Texture2D> readPixels() const;
  // The pixels of a render texture (rows top first); transparent when nothing drew into it
  // on this device. The current target is kept.
  std::shared_ptr<Texture2D> readPixels(const RenderTexture& texture);
  void present();

  // Frees uploads of textures that no longer exist (called once per frame).
  void collectGarbage();

  // Held screen frames (the window): while on, what is drawn to the screen is kept as a list
  // instead of going to SDL; render textures are still drawn at once. replayScreenFrame()
  // then sends the frame to SDL only when it differs from the last one sent (or `force`), so
  // an unchanged screen costs no drawing and no present. True when it was sent; the caller
  // presents then. The list's buffers are reused: a steady frame allocates nothing.
  void holdScreenFrames(bool on);
  bool replayScreenFrame(bool force);
  // Geometry submissions so far (each drawTriangles or drawQuad that reached the device).
  [[nodiscard]] std::uint64_t drawCalls() const { return drawCalls_; }
  std::size_t uploadedTextureCount() const { return uploads_.size(); }
  std::size_t targetTextureCount() const { return targets_.size(); }

 private:
  struct Upload {
    std::weak_ptr<Texture2D> source;
    SDL_Texture* texture = nullptr;
    std::uint64_t revision = 0;
  };
  struct Target {
    std::weak_ptr<RenderTexture> source;
    SDL_Texture* texture = nullptr;
  };
  SDL_Texture* textureFor(const std::shared_ptr<Texture2D>& tex);
  // The device texture of a render texture; null when it never was a target here.
  SDL_Texture* existingTarget(const RenderTexture& tex) const;
  std::shared_ptr<Texture2D> readPixels(int width, int height) const;
  void drawSdl(SDL_Texture* texture, const std::vector<UiVertex>& vertices, const std::vector<int>& indices,
               bool additive = false);
  [[nodiscard]] bool holdingScreen() const { return holding_ && !target_; }
  void collectGarbageNow();

  // One screen operation of a held frame; vertices and indices live in the frame's arrays.
  struct ScreenOp {
    enum class Kind : std::uint8_t { Clear, Geometry, Replace, Clip, NoClip };
    Kind kind = Kind::Clear;
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_Texture* texture = nullptr;
    std::uint64_t textureId = 0;
    std::uint64_t textureRevision = 0;
    std::uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    bool additive = false;
    bool operator==(const ScreenOp&) const = default;
  };
  struct ScreenFrame {
    std::vector<ScreenOp> ops;
    std::vector<std::uint8_t> vertices;  // SDL_Vertex records
    std::vector<int> indices;
    // Shows something whose content no list can tell (a render texture): always sent.
    bool volatileContent = false;
    void clear() {
      ops.clear();
      vertices.clear();
      indices.clear();
      volatileContent = false;
    }
  };
  bool holding_ = false;
  std::optional<Rect> clip_;
  std::uint64_t drawCalls_ = 0;
  std::uint64_t drawnTextureId_ = 0, drawnTextureRevision_ = 0;
  bool garbagePending_ = false;
  bool sentOnce_ = false;
  ScreenFrame frame_;
  ScreenFrame sent_;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // software mode only
  bool owns_ = false;
  std::unordered_map<std::uint64_t, Upload> uploads_;
  std::unordered_map<std::uint64_t, Target> targets_;
  std::shared_ptr<RenderTexture> target_;
  std::vector<std::uint8_t> scratchVertices_;
  std::vector<UiVertex> quadVertices_;
  const Camera* projection_ = nullptr;
  float projectionZ_ = 0.0f;
};

}  // namespace engine
