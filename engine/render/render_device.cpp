/*
 * Draws 2D geometry through SDL, either at once or, for a held screen, as a recorded list replayed
 * only when it looks different from the last one sent. Quads and fills become triangles and pass
 * through `drawSdl`, which projects, flips y and then submits or records; clears, replacements and
 * clips make that choice themselves. Two caches keyed by source id hold the device textures with
 * weak references to their sources, so garbage collection can free those without an owner. A held
 * frame runs as drawing, `replayScreenFrame`, then `present` if that returned true.
 */
#include "engine/render/render_device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/log.h"
#include "engine/render/camera.h"

namespace engine {

namespace {
// Clamps before scaling, so a channel outside 0..1 saturates instead of wrapping in the 8-bit
// cast; 0.5 becomes 127.5, which lround takes to 128.
SDL_Color toSdl(Color c) {
  auto ch = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return SDL_Color{ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

// Split along the top-left to bottom-right diagonal: SDL's software renderer copies such an
// axis-aligned pair texel for texel, while the other split is rasterised as two triangles that
// resample the texture (a text showed a doubled column in mid-word and lost its last one).
const std::vector<int>& quadIndices() {
  // With the corners numbered bottom-left 0, top-left 1, top-right 2 and bottom-right 3, both
  // triangles share the edge 1-3. Changing the corner order in `quadInto` would silently pick the
  // other diagonal.
  static const std::vector<int> idx = {0, 1, 3, 1, 2, 3};
  return idx;
}

// The corners in order, uv's lower left at the first; the buffer is reused, quads are drawn every frame.
const std::vector<UiVertex>& quadInto(std::vector<UiVertex>& out, const std::array<Vec2, 4>& c, Color color, Rect uv) {
  out.resize(4);
  out[0] = {c[0], color, {uv.xMin(), uv.yMin()}};
  out[1] = {c[1], color, {uv.xMin(), uv.yMax()}};
  out[2] = {c[2], color, {uv.xMax(), uv.yMax()}};
  out[3] = {c[3], color, {uv.xMax(), uv.yMin()}};
  return out;
}
}  // namespace

// Untextured geometry blends with the renderer's draw blend mode.
RenderDevice::RenderDevice(SDL_Renderer* renderer) : renderer_(renderer) {
  if (renderer_) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

std::unique_ptr<RenderDevice> RenderDevice::createSoftware(int width, int height) {
  if (width <= 0 || height <= 0) {
    Log::error("[RenderDevice] Invalid software target size " + std::to_string(width) + "x" + std::to_string(height));
    return nullptr;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    Log::error(std::string("[RenderDevice] Unable to create surface: ") + SDL_GetError());
    return nullptr;
  }
  // The renderer draws into the surface but does not own it, so the surface is freed separately,
  // both on this failure and in the destructor.
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  if (!r) {
    Log::error(std::string("[RenderDevice] Unable to create software renderer: ") + SDL_GetError());
    SDL_FreeSurface(surface);
    return nullptr;
  }
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  auto dev = std::unique_ptr<RenderDevice>(new RenderDevice(r));
  dev->surface_ = surface;
  dev->owns_ = true;
  return dev;
}

// Textures go before their renderer, because destroying an SDL renderer also frees the textures
// made on it and the loops would then free them twice. With a borrowed renderer (`owns_` false)
// these loops are the only release. The target is deselected first, so no texture is destroyed
// while SDL still draws into it.
RenderDevice::~RenderDevice() {
  if (target_) SDL_SetRenderTarget(renderer_, nullptr);
  target_.reset();
  for (auto& [id, u] : uploads_)
    if (u.texture) SDL_DestroyTexture(u.texture);
  uploads_.clear();
  for (auto& [id, t] : targets_)
    if (t.texture) SDL_DestroyTexture(t.texture);
  targets_.clear();
  if (owns_) {
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
}

int RenderDevice::width() const {
  if (target_) return target_->width();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int RenderDevice::height() const {
  // Drawing, replacing and clipping flip y against this height, so `target_` has to agree with the
  // target SDL has selected; otherwise the picture would shift vertically.
  if (target_) return target_->height();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

void RenderDevice::clear(Color c) {
  SDL_Color s = toSdl(c);
  if (holdingScreen()) {
    ScreenOp op;
    op.kind = ScreenOp::Kind::Clear;
    op.r = s.r, op.g = s.g, op.b = s.b, op.a = s.a;
    frame_.ops.push_back(op);
    return;
  }
  SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
  SDL_RenderClear(renderer_);
}

SDL_Texture* RenderDevice::textureFor(const std::shared_ptr<Texture2D>& tex) {
  const std::shared_ptr<Texture2D>& src = tex ? tex : Texture2D::white();
  // Inserts an empty entry for an unknown id. It is filled below or, when SDL refuses the texture,
  // erased again, so a later call retries.
  Upload& u = uploads_[src->id()];
  if (u.texture && u.revision == src->revision()) return u.texture;
  if (!u.texture) {
    u.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, src->width(),
                                  src->height());
    if (!u.texture) {
      Log::error(std::string("[RenderDevice] Unable to create texture: ") + SDL_GetError());
      uploads_.erase(src->id());
      return nullptr;
    }
    SDL_SetTextureBlendMode(u.texture, SDL_BLENDMODE_BLEND);
    u.source = src;
  }
  SDL_UpdateTexture(u.texture, nullptr, src->pixels().data(), src->width() * 4);
  u.revision = src->revision();
  return u.texture;
}

SDL_Texture* RenderDevice::existingTarget(const RenderTexture& tex) const {
  auto it = targets_.find(tex.id());
  return it == targets_.end() ? nullptr : it->second.texture;
}

bool RenderDevice::setRenderTarget(const std::shared_ptr<RenderTexture>& target) {
  if (!target) {
    if (target_ && SDL_SetRenderTarget(renderer_, nullptr) != 0)
      Log::error(std::string("[RenderDevice] Unable to draw to the screen again: ") + SDL_GetError());
    target_.reset();
    return true;
  }
  SDL_Texture* t = existingTarget(*target);
  bool fresh = false;
  if (!t) {
    if (target->width() <= 0 || target->height() <= 0) return false;
    t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, target->width(),
                          target->height());
    if (!t) {
      Log::error(std::string("[RenderDevice] Unable to create render texture: ") + SDL_GetError());
      return false;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    targets_[target->id()] = Target{target, t};
    fresh = true;
  }
  if (SDL_SetRenderTarget(renderer_, t) != 0) {
    Log::error(std::string("[RenderDevice] Unable to draw into render texture: ") + SDL_GetError());
    return false;
  }
  // The shared pointer keeps the render texture alive while it is selected, so garbage collection
  // cannot free what SDL is drawing into.
  target_ = target;
  // New device textures hold whatever memory they got.
  if (fresh) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
  }
  return true;
}

void RenderDevice::drawTriangles(const std::shared_ptr<Texture2D>& texture, const std::vector<UiVertex>& vertices,
                                 const std::vector<int>& indices) {
  if (vertices.empty() || indices.size() < 3) return;
  // Untextured geometry goes without a texture: the software renderer draws nothing for
  // textured triangles whose uvs all coincide.
  SDL_Texture* t = nullptr;
  // These two carry the texture's identity to `drawSdl`, which copies it into a held operation.
  // They are zeroed for untextured geometry, or the operation would record the texture of the
  // previous draw.
  drawnTextureId_ = drawnTextureRevision_ = 0;
  if (texture) {
    t = textureFor(texture);
    if (!t) return;
    drawnTextureId_ = texture->id();
    drawnTextureRevision_ = texture->revision();
  }
  drawSdl(t, vertices, indices);
}

void RenderDevice::drawTriangles(const RenderTexture& texture, const std::vector<UiVertex>& vertices,
                                 const std::vector<int>& indices) {
  if (vertices.empty() || indices.size() < 3) return;
  // A texture cannot be drawn into itself; one never rendered here has nothing to show.
  if (&texture == target_.get()) return;
  if (SDL_Texture* t = existingTarget(texture)) {
    // The render texture can be redrawn without changing a single recorded operation, so the frame
    // is marked as one that cannot be skipped.
    if (holdingScreen()) frame_.volatileContent = true;
    drawnTextureId_ = drawnTextureRevision_ = 0;
    drawSdl(t, vertices, indices);
  }
}

void RenderDevice::drawAdditive(const std::vector<UiVertex>& vertices, const std::vector<int>& indices) {
  if (vertices.empty() || indices.size() < 3) return;
  drawnTextureId_ = drawnTextureRevision_ = 0;
  // The null texture matters: the additive mode set in `drawSdl` is the renderer's draw blend
  // mode, which SDL applies to untextured geometry, while a texture brings its own.
  drawSdl(nullptr, vertices, indices, true);
}

// Converts vertices to SDL's form once, whether they are drawn now or held. A recorded frame
// therefore needs neither the camera nor the target's height at replay. `drawCalls_` counts held
// submissions too, even if their frame is later skipped.
void RenderDevice::drawSdl(SDL_Texture* t, const std::vector<UiVertex>& vertices, const std::vector<int>& indices,
                           bool additive) {
  ++drawCalls_;
  const float h = static_cast<float>(height());
  scratchVertices_.resize(vertices.size() * sizeof(SDL_Vertex));
  auto* out = reinterpret_cast<SDL_Vertex*>(scratchVertices_.data());
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const UiVertex& v = vertices[i];
    Vec2 p = v.position;
    // The projected point is taken as y up, like an unprojected one, so one flip below serves
    // both. At height 600, y 100 becomes 500.
    if (projection_) {
      const Vec3 s = projection_->worldToScreenPoint(Vec3{p.x, p.y, projectionZ_});
      p = Vec2{s.x, s.y};
    }
    out[i].position = SDL_FPoint{p.x, h - p.y};
    out[i].color = toSdl(v.color);
    out[i].tex_coord = SDL_FPoint{v.uv.x, 1.0f - v.uv.y};
  }
  if (holdingScreen()) {
    ScreenOp op;
    op.kind = ScreenOp::Kind::Geometry;
    op.texture = t;
    // The upload's source and its revision tell whether the same texture shows the same.
    op.textureId = drawnTextureId_;
    op.textureRevision = drawnTextureRevision_;
    // Counted in vertices, not bytes. Indices are copied unchanged, relative to the operation's
    // own first vertex: a second quad gets firstVertex 4 and firstIndex 6 but still holds 0, 1, 3,
    // 1, 2, 3, and the replay passes a shifted vertex pointer to match.
    op.firstVertex = static_cast<std::uint32_t>(frame_.vertices.size() / sizeof(SDL_Vertex));
    op.vertexCount = static_cast<std::uint32_t>(vertices.size());
    op.firstIndex = static_cast<std::uint32_t>(frame_.indices.size());
    op.indexCount = static_cast<std::uint32_t>(indices.size());
    op.additive = additive;
    frame_.vertices.insert(frame_.vertices.end(), scratchVertices_.begin(), scratchVertices_.end());
    frame_.indices.insert(frame_.indices.end(), indices.begin(), indices.end());
    frame_.ops.push_back(op);
    return;
  }
  // BLEND is the renderer's resting draw mode, put back below even when drawing fails.
  if (additive) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_ADD);
  if (SDL_RenderGeometry(renderer_, t, out, static_cast<int>(vertices.size()), indices.data(),
                         static_cast<int>(indices.size())) != 0)
    Log::error(std::string("[RenderDevice] Drawing failed: ") + SDL_GetError());
  if (additive) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void RenderDevice::drawQuad(const std::shared_ptr<Texture2D>& texture, const std::array<Vec2, 4>& c, Color color,
                            Rect uv) {
  drawTriangles(texture, quadInto(quadVertices_, c, color, uv), quadIndices());
}

void RenderDevice::drawQuad(const RenderTexture& texture, const std::array<Vec2, 4>& c, Color color, Rect uv) {
  drawTriangles(texture, quadInto(quadVertices_, c, color, uv), quadIndices());
}

void RenderDevice::fillRect(Rect r, Color color) {
  drawQuad(nullptr, {Vec2{r.xMin(), r.yMin()}, Vec2{r.xMin(), r.yMax()}, Vec2{r.xMax(), r.yMax()}, Vec2{r.xMax(), r.yMin()}},
           color);
}

void RenderDevice::replaceRect(Rect r, Color color) {
  const SDL_Color s = toSdl(color);
  const int h = height();
  SDL_Rect px;
  px.x = static_cast<int>(std::floor(r.xMin()));
  px.w = std::max(0, static_cast<int>(std::ceil(r.xMax())) - px.x);
  px.y = static_cast<int>(std::floor(h - r.yMax()));
  px.h = std::max(0, static_cast<int>(std::ceil(h - r.yMin())) - px.y);
  if (holdingScreen()) {
    ScreenOp op;
    op.kind = ScreenOp::Kind::Replace;
    op.r = s.r, op.g = s.g, op.b = s.b, op.a = s.a;
    op.x = px.x, op.y = px.y, op.w = px.w, op.h = px.h;
    frame_.ops.push_back(op);
    return;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
  SDL_RenderFillRect(renderer_, &px);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void RenderDevice::setClip(std::optional<Rect> r) {
  clip_ = r;
  if (!r) {
    if (holdingScreen()) {
      ScreenOp op;
      op.kind = ScreenOp::Kind::NoClip;
      frame_.ops.push_back(op);
      return;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const int h = height();
  SDL_Rect s;
  s.x = static_cast<int>(std::floor(r->xMin()));
  s.w = std::max(0, static_cast<int>(std::ceil(r->xMax())) - s.x);
  int top = static_cast<int>(std::floor(h - r->yMax()));
  s.y = top;
  // A rectangle from x 50 to 50 has width 0 and is replaced below by the pixel at (-1, -1),
  // outside the target, so nothing shows.
  s.h = std::max(0, static_cast<int>(std::ceil(h - r->yMin())) - top);
  // An empty clip rectangle would switch clipping off in SDL; keep one invisible pixel instead.
  if (s.w == 0 || s.h == 0) s = SDL_Rect{-1, -1, 1, 1};
  if (holdingScreen()) {
    ScreenOp op;
    op.kind = ScreenOp::Kind::Clip;
    op.x = s.x, op.y = s.y, op.w = s.w, op.h = s.h;
    frame_.ops.push_back(op);
    return;
  }
  SDL_RenderSetClipRect(renderer_, &s);
}

std::shared_ptr<Texture2D> RenderDevice::readPixels() const { return readPixels(width(), height()); }

// `w` and `h` must be the size of the selected target: SDL is asked for the whole of it and writes
// into a buffer of exactly `w` * `h` pixels. When reading fails, the texture is returned as
// constructed.
std::shared_ptr<Texture2D> RenderDevice::readPixels(int w, int h) const {
  auto tex = std::make_shared<Texture2D>(w, h);
  std::vector<Color32> px(static_cast<std::size_t>(w) * h);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4) != 0) {
    Log::error(std::string("[RenderDevice] Unable to read pixels: ") + SDL_GetError());
    return tex;
  }
  tex->setPixels(std::move(px));
  return tex;
}

std::shared_ptr<Texture2D> RenderDevice::readPixels(const RenderTexture& texture) {
  SDL_Texture* t = existingTarget(texture);
  if (!t) return std::make_shared<Texture2D>(texture.width(), texture.height());
  // Asks SDL what is selected and puts exactly that back after the read. `target_` is not touched,
  // so the choice between holding and drawing stays the same.
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  if (SDL_SetRenderTarget(renderer_, t) != 0) {
    Log::error(std::string("[RenderDevice] Unable to read render texture: ") + SDL_GetError());
    return std::make_shared<Texture2D>(texture.width(), texture.height());
  }
  auto out = readPixels(texture.width(), texture.height());
  SDL_SetRenderTarget(renderer_, previous);
  return out;
}

void RenderDevice::present() { SDL_RenderPresent(renderer_); }

void RenderDevice::collectGarbage() {
  // A held frame may still show a texture whose source just went: freed after it was sent.
  if (holding_) {
    garbagePending_ = true;
    return;
  }
  collectGarbageNow();
}

// Starts afresh in either direction: operations recorded but not replayed are dropped, and
// clearing `sentOnce_` makes the first replay send even an empty list.
void RenderDevice::holdScreenFrames(bool on) {
  holding_ = on;
  frame_.clear();
  sent_.clear();
  sentOnce_ = false;
}

namespace {
// Whether two held frames look the same: the same operations, and vertices that lie within an
// eighth of a pixel of the frame last sent (a slow drift is sent once it adds up to that).
bool looksTheSame(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  if (a.size() != b.size()) return false;
  // Measured against the last sent frame, a drift of 0.05 pixels a frame gives 0.05, 0.10, then
  // 0.15, so the third frame is sent. The uv limit is about a tenth of a texel on a texture 1024
  // wide. Colours have no tolerance.
  constexpr float kPixel = 0.125f, kUv = 1e-4f;
  const auto* va = reinterpret_cast<const SDL_Vertex*>(a.data());
  const auto* vb = reinterpret_cast<const SDL_Vertex*>(b.data());
  const std::size_t n = a.size() / sizeof(SDL_Vertex);
  for (std::size_t i = 0; i < n; ++i) {
    const SDL_Vertex& x = va[i];
    const SDL_Vertex& y = vb[i];
    if (std::abs(x.position.x - y.position.x) > kPixel || std::abs(x.position.y - y.position.y) > kPixel ||
        std::abs(x.tex_coord.x - y.tex_coord.x) > kUv || std::abs(x.tex_coord.y - y.tex_coord.y) > kUv ||
        x.color.r != y.color.r || x.color.g != y.color.g || x.color.b != y.color.b || x.color.a != y.color.a)
      return false;
  }
  return true;
}
}  // namespace

bool RenderDevice::replayScreenFrame(bool force) {
  // Operations include each texture's id and revision, so new pixels in an otherwise identical
  // frame count as a change.
  const bool same = frame_.ops == sent_.ops && frame_.indices == sent_.indices &&
                    looksTheSame(frame_.vertices, sent_.vertices);
  // `sentOnce_` covers the start, when an empty frame would match the empty `sent_` and never
  // reach SDL.
  bool send = force || !sentOnce_ || frame_.volatileContent || !same;
  if (send) {
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (previous) SDL_SetRenderTarget(renderer_, nullptr);
    // The replay begins from a known state, no clip and BLEND, so the result does not depend on
    // what drawing into render textures left behind.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    const auto* vertices = reinterpret_cast<const SDL_Vertex*>(frame_.vertices.data());
    for (const ScreenOp& op : frame_.ops) {
      switch (op.kind) {
        case ScreenOp::Kind::Clear:
          SDL_SetRenderDrawColor(renderer_, op.r, op.g, op.b, op.a);
          SDL_RenderClear(renderer_);
          break;
        case ScreenOp::Kind::Geometry:
          if (op.additive) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_ADD);
          if (SDL_RenderGeometry(renderer_, op.texture, vertices + op.firstVertex, static_cast<int>(op.vertexCount),
                                 frame_.indices.data() + op.firstIndex, static_cast<int>(op.indexCount)) != 0)
            Log::error(std::string("[RenderDevice] Drawing failed: ") + SDL_GetError());
          if (op.additive) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
          break;
        case ScreenOp::Kind::Replace: {
          const SDL_Rect px{op.x, op.y, op.w, op.h};
          SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
          SDL_SetRenderDrawColor(renderer_, op.r, op.g, op.b, op.a);
          SDL_RenderFillRect(renderer_, &px);
          SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
          break;
        }
        case ScreenOp::Kind::Clip: {
          const SDL_Rect s{op.x, op.y, op.w, op.h};
          SDL_RenderSetClipRect(renderer_, &s);
          break;
        }
        case ScreenOp::Kind::NoClip:
          SDL_RenderSetClipRect(renderer_, nullptr);
          break;
      }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    // The frame just sent becomes the one to compare with, and the older one's buffers are reused
    // for recording. A skipped frame is not swapped in, which is what lets small drifts add up.
    std::swap(frame_, sent_);
    sentOnce_ = true;
  }
  frame_.clear();
  // The recorded list is empty now, so no waiting operation points at a texture freed here.
  // `sent_` may still hold such pointers, but it is only compared, never drawn.
  if (garbagePending_) {
    garbagePending_ = false;
    collectGarbageNow();
  }
  return send;
}

void RenderDevice::collectGarbageNow() {
  // A device texture goes with the last owner of its source.
  const auto dropExpired = [](const auto& entry) {
    if (!entry.second.source.expired()) return false;
    SDL_DestroyTexture(entry.second.texture);
    return true;
  };
  std::erase_if(uploads_, dropExpired);
  std::erase_if(targets_, dropExpired);
}

}  // namespace engine
