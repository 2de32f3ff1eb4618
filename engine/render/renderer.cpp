/*
 * Keeps the list of enabled renderers, turns sprites, meshes, lines and grids into screen-space
 * triangles, and runs the camera passes that draw them. A pass selects a device target, then
 * `renderOneCamera` clears the camera's area, filters and sorts the renderers and calls their
 * `draw`. The `draw` methods share one `WorldDrawBuffers`: they fill it and end in `flush`, which
 * submits the triangles and empties vertices and indices. Cameras with a target texture go first,
 * so that screen cameras can show the fresh result in the same frame.
 */
#include "engine/render/renderer.h"

#include "engine/render/quality_settings.h"

#include <algorithm>
#include <cmath>

#include "engine/base/math/mathf.h"
#include "engine/base/math/plane.h"
#include "engine/base/static_reset.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/global_shader_values.h"
#include "engine/render/point_lights.h"
#include "engine/render/render_features.h"
#include "engine/render/sky_background.h"

namespace engine {

// The enabled renderers in enable order. A disable leaves a hole that the next read closes
// (in order): tearing down a large scene erased each renderer from the front of the list.
class RendererList {
 public:
  // The reset empties the list without touching `listSlot_` in the renderers; `listed` copes with
  // the stale slots this leaves.
  static RendererList& get() {
    static RendererList list;
    static const bool registered = [] {
      StaticReset::add("engine.Renderer", [] {
        list.items_.clear();
        list.holes_ = 0;
      });
      return true;
    }();
    (void)registered;
    return list;
  }
  void add(Renderer& r) {
    if (listed(r)) return;
    // Closing the holes first makes room in a full vector, so `push_back` need not reallocate
    // while unused slots exist.
    if (holes_ > 0 && items_.size() == items_.capacity()) close();
    r.listSlot_ = static_cast<std::int32_t>(items_.size());
    items_.push_back(&r);
  }
  // The last entry is popped and any other becomes null, so no call shifts the list. Removing A
  // from [A, B, C] leaves [null, B, C] with one hole; the next `items` call closes it to [B, C]
  // and gives B slot 0 and C slot 1.
  void remove(Renderer& r) {
    if (!listed(r)) return;
    const auto slot = static_cast<std::size_t>(r.listSlot_);
    r.listSlot_ = -1;
    if (slot + 1 == items_.size()) {
      items_.pop_back();
      return;
    }
    items_[slot] = nullptr;
    ++holes_;
  }
  // The result refers to the live vector: a later enable or disable changes it, and one that is
  // not the last leaves a null in it. Callers that run other code while looping should copy what
  // they need first, as `renderOneCamera` does.
  const std::vector<Renderer*>& items() {
    if (holes_ > 0) close();
    return items_;
  }

 private:
  // Compacts in place: `out` never runs ahead of the entry being read, so nothing unread is
  // overwritten. Slots must be rewritten along with the moves, or `remove` would no longer find
  // its renderer.
  void close() {
    std::size_t out = 0;
    for (Renderer* r : items_) {
      if (!r) continue;
      r->listSlot_ = static_cast<std::int32_t>(out);
      items_[out++] = r;
    }
    items_.resize(out);
    holes_ = 0;
  }
  // The slot number alone proves nothing after a reset, when it may be past the end or belong to
  // another renderer; the pointer stored there must match too.
  [[nodiscard]] bool listed(const Renderer& r) const {
    return r.listSlot_ >= 0 && static_cast<std::size_t>(r.listSlot_) < items_.size() &&
           items_[static_cast<std::size_t>(r.listSlot_)] == &r;
  }
  std::vector<Renderer*> items_;
  std::size_t holes_ = 0;
};

namespace {

// `t` is not clamped; the line code passes values from 0 to 1.
Color lerpColor(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Screen pixels per world unit at a view depth.
float pixelsPerUnit(const Camera& camera, float depth) {
  const float h = camera.pixelRect().height;
  // Depth plays no part here: a 600 pixel high view with `orthographicSize` 5 spans 10 units,
  // giving 60 pixels per unit.
  if (camera.orthographic) return camera.orthographicSize > 0 ? h / (2.0f * camera.orthographicSize) : 0.0f;
  const float t = std::tan(camera.fieldOfView * 0.5f * mathf::kDeg2Rad);
  // The visible height at this depth is 2 * depth * t. With 600 pixels, a 90 degree view and depth
  // 10 that is 20 units, so 30 pixels per unit. A depth of zero or less gives 0 instead of a
  // division by zero.
  return depth > 0 && t > 0 ? h / (2.0f * depth * t) : 0.0f;
}

// Appends a screen-space quad from a to b (screen x, y, view depth) with half widths in pixels.
void appendSegment(WorldDrawBuffers& b, const Camera& camera, Vec3 a, Vec3 c, float halfA, float halfC, Color ca,
                   Color cc) {
  // There is no clipping: one end in front of the near plane's distance drops the whole segment.
  if (a.z < camera.nearClipPlane || c.z < camera.nearClipPlane) return;
  Vec2 d{c.x - a.x, c.y - a.y};
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  // Ends that fall on the same pixel position have no direction, and dividing by their length
  // would give unusable normals.
  if (len < 1e-6f) return;
  // Unit normal of the segment on screen. From (0, 0) to (10, 0) it is (0, 1), so half widths of 2
  // give corners (0, 2), (10, 2), (10, -2) and (0, -2).
  const Vec2 n{-d.y / len, d.x / len};
  const int base = static_cast<int>(b.vertices.size());
  b.vertices.push_back({Vec2{a.x, a.y} + n * halfA, ca, {0, 0}});
  b.vertices.push_back({Vec2{c.x, c.y} + n * halfC, cc, {0, 0}});
  b.vertices.push_back({Vec2{c.x, c.y} - n * halfC, cc, {0, 0}});
  b.vertices.push_back({Vec2{a.x, a.y} - n * halfA, ca, {0, 0}});
  // Offsetting by `base` lets many segments share one buffer and go out in a single draw call.
  for (int i : {0, 1, 2, 0, 2, 3}) b.indices.push_back(base + i);
}

// Vertices are cleared even when no triangle survived, so nothing leaks into the next batch.
// `projected` is left alone; its users clear it themselves before filling it.
void flush(RenderDevice& device, WorldDrawBuffers& b, const std::shared_ptr<Texture2D>& texture) {
  if (!b.indices.empty()) device.drawTriangles(texture, b.vertices, b.indices);
  b.vertices.clear();
  b.indices.clear();
}

// `index` is the place in the enabled list, kept to break ties in the sort.
struct SortEntry {
  Renderer* renderer;
  float depth;
  std::size_t index;
};

}  // namespace

void Renderer::reflect(TypeBuilder<Renderer>& t) {
  t.field("sortingLayer", &Renderer::sortingLayer);
  t.field("sortingOrder", &Renderer::sortingOrder);
}

void Renderer::onEnable() { RendererList::get().add(*this); }
void Renderer::onDisable() { RendererList::get().remove(*this); }
const std::vector<Renderer*>& Renderer::all() { return RendererList::get().items(); }

Vec3 Renderer::sortPoint() const { return transform().position(); }

// A pointer comparison tells whether the material in use is the copy made here. The first call
// clones the shared material and later calls return that clone; assigning another `sharedMaterial`
// breaks the match, so the next call clones again. The null test must come first, since
// `ownMaterial_` starts as null and would match a missing material.
std::shared_ptr<Material> Renderer::material() {
  if (!sharedMaterial || sharedMaterial.get() != ownMaterial_) {
    sharedMaterial = sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : std::make_shared<Material>();
    ownMaterial_ = sharedMaterial.get();
  }
  return sharedMaterial;
}

// `world` needs `count` entries, and so do `colors` and `uvs` unless null. Without colours each
// vertex takes `tint`; without uvs it takes a default Vec2. The buffers are overwritten, so the
// input arrays must not point into them.
void Renderer::drawWorldTriangles(RenderDevice& device, const Camera& camera, WorldDrawBuffers& b,
                                  const std::shared_ptr<Texture2D>& texture, const Vec3* world, const Color* colors,
                                  const Vec2* uvs, std::size_t count, const int* indices, std::size_t indexCount,
                                  Color tint) {
  b.projected.clear();
  for (std::size_t i = 0; i < count; ++i) b.projected.push_back(camera.worldToScreenPoint(world[i]));
  b.vertices.clear();
  b.indices.clear();
  const FogSettings& fog = ShaderGlobals::fog();
  for (std::size_t i = 0; i < count; ++i) {
    Color c = colors ? colors[i] * tint : tint;
    // Fog comes after the tint and is worked out per vertex from its view depth.
    if (fog.enabled) c = fog.apply(c, b.projected[i].z);
    b.vertices.push_back({Vec2{b.projected[i].x, b.projected[i].y}, c, uvs ? uvs[i] : Vec2{}});
  }
  // Indices left over after the last full triple are ignored: 7 indices give 2 triangles.
  for (std::size_t t = 0; t + 2 < indexCount; t += 3) {
    bool ok = true;
    for (std::size_t k = 0; k < 3; ++k) {
      const int v = indices[t + k];
      // The range checks stand before the depth test so that a bad index is never used to read
      // `projected`. One bad or too near vertex drops the whole triangle.
      if (v < 0 || static_cast<std::size_t>(v) >= count || b.projected[static_cast<std::size_t>(v)].z < camera.nearClipPlane)
        ok = false;
    }
    if (!ok) continue;
    for (std::size_t k = 0; k < 3; ++k) b.indices.push_back(indices[t + k]);
  }
  flush(device, b, texture);
}

void SpriteRenderer::reflect(TypeBuilder<SpriteRenderer>& t) {
  t.field("color", &SpriteRenderer::color);
  t.field("flipX", &SpriteRenderer::flipX);
  t.field("flipY", &SpriteRenderer::flipY);
}

namespace {
// The first point replaces whatever `lo` and `hi` held, so callers need not initialise them.
void growBounds(Vec2& lo, Vec2& hi, Vec3 p, bool first) {
  if (first) {
    lo = hi = {p.x, p.y};
    return;
  }
  lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
  hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
}
}  // namespace

// All four corners are transformed, so a rotated sprite gets the upright box around it. On false,
// `lo` and `hi` are untouched. The size and pivot arithmetic matches `draw`; change both together.
bool SpriteRenderer::worldBounds(Vec2& lo, Vec2& hi) const {
  if (!sprite || !sprite->texture || sprite->pixelsPerUnit <= 0) return false;
  const Transform& t = transform();
  const Rect r = sprite->rect.width > 0 ? sprite->rect
                                        : Rect(0, 0, static_cast<float>(sprite->texture->width()),
                                               static_cast<float>(sprite->texture->height()));
  const float w = r.width / sprite->pixelsPerUnit, h = r.height / sprite->pixelsPerUnit;
  // The pivot is a fraction of the size. A 64x32 rect at 32 pixels per unit is 2x1 units, and a
  // pivot of (0.5, 0.5) puts the lower corner at (-1, -0.5).
  const float x0 = -sprite->pivot.x * w, y0 = -sprite->pivot.y * h;
  const Vec3 corners[4] = {{x0, y0, 0}, {x0, y0 + h, 0}, {x0 + w, y0 + h, 0}, {x0 + w, y0, 0}};
  for (int i = 0; i < 4; ++i) growBounds(lo, hi, t.transformPoint(corners[i]), i == 0);
  return true;
}

bool MeshRenderer::worldBounds(Vec2& lo, Vec2& hi) const {
  if (!mesh || mesh->vertices.empty()) return false;
  const Transform& t = transform();
  bool first = true;
  for (const Vec3& v : mesh->vertices) {
    growBounds(lo, hi, t.transformPoint(v), first);
    first = false;
  }
  return true;
}

void SpriteRenderer::draw(RenderDevice& device, const Camera& camera, WorldDrawBuffers& b) {
  if (!sprite || !sprite->texture || sprite->pixelsPerUnit <= 0) return;
  const Transform& t = transform();
  // A sprite rect without a positive width stands for the whole texture.
  const Rect r = sprite->rect.width > 0 ? sprite->rect
                                        : Rect(0, 0, static_cast<float>(sprite->texture->width()),
                                               static_cast<float>(sprite->texture->height()));
  const float w = r.width / sprite->pixelsPerUnit, h = r.height / sprite->pixelsPerUnit;
  const float x0 = -sprite->pivot.x * w, y0 = -sprite->pivot.y * h;
  const Vec3 world[4] = {t.transformPoint({x0, y0, 0}), t.transformPoint({x0, y0 + h, 0}),
                         t.transformPoint({x0 + w, y0 + h, 0}), t.transformPoint({x0 + w, y0, 0})};
  const float tw = static_cast<float>(sprite->texture->width()), th = static_cast<float>(sprite->texture->height());
  // Pixels become fractions of the texture: x from 64 to 128 in a 256 wide texture gives 0.25 to
  // 0.5.
  float u0 = r.xMin() / tw, u1 = r.xMax() / tw, v0 = r.yMin() / th, v1 = r.yMax() / th;
  // Flipping swaps texture coordinates only, so the quad keeps its place and an off-centre pivot
  // does not move it.
  if (flipX) std::swap(u0, u1);
  if (flipY) std::swap(v0, v1);
  const Vec2 uvs[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
  static constexpr int idx[6] = {0, 1, 2, 0, 2, 3};
  Color tint = color;
  // The material colour is multiplied in before the highlight, and fog follows in
  // `drawWorldTriangles`.
  if (sharedMaterial) tint = sharedMaterial->highlighted(tint * sharedMaterial->color);
  drawWorldTriangles(device, camera, b, sprite->texture, world, nullptr, uvs, 4, idx, 6, tint);
}

// Uses the centre of the local bounds, as vertices may lie far from the object's origin. The box
// is rebuilt from all vertices on each call, which `renderOneCamera` makes once per camera that
// sees the object.
Vec3 MeshRenderer::sortPoint() const {
  if (!mesh || mesh->vertices.empty()) return transform().position();
  Vec3 lo = mesh->vertices[0], hi = mesh->vertices[0];
  for (const Vec3& v : mesh->vertices) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
  }
  return transform().transformPoint((lo + hi) * 0.5f);
}

void MeshRenderer::draw(RenderDevice& device, const Camera& camera, WorldDrawBuffers& b) {
  if (!mesh || mesh->vertices.empty()) return;
  const Transform& t = transform();
  const std::size_t n = mesh->vertices.size();
  // World positions go through `projected` first, then are projected in place.
  b.projected.clear();
  for (const Vec3& v : mesh->vertices) b.projected.push_back(t.transformPoint(v));
  for (Vec3& p : b.projected) p = camera.worldToScreenPoint(p);
  b.vertices.clear();
  b.indices.clear();
  const Material* mat = sharedMaterial.get();
  const Color tint = mat ? mat->color : Color::white();
  // Colours and uvs count only when there is exactly one per vertex; otherwise the loop would read
  // past the shorter array.
  const bool hasColors = mesh->colors.size() == n, hasUv = mesh->uv.size() == n;
  // Looked up once, so an unhighlighted mesh skips the extra work for its vertices.
  const bool highlight = mat && mat->getFloat(Material::kHighlightStrength) != 0.0f;
  const FogSettings& fog = ShaderGlobals::fog();
  for (std::size_t i = 0; i < n; ++i) {
    Color c = hasColors ? mesh->colors[i] * tint : tint;
    if (highlight) c = mat->highlighted(c);
    if (fog.enabled) c = fog.apply(c, b.projected[i].z);
    b.vertices.push_back({Vec2{b.projected[i].x, b.projected[i].y}, c, hasUv ? mesh->uv[i] : Vec2{}});
  }
  const auto& tri = mesh->triangles;
  for (std::size_t i = 0; i + 2 < tri.size(); i += 3) {
    bool ok = true;
    for (std::size_t k = 0; k < 3; ++k) {
      const int v = tri[i + k];
      if (v < 0 || static_cast<std::size_t>(v) >= n || b.projected[static_cast<std::size_t>(v)].z < camera.nearClipPlane)
        ok = false;
    }
    // As in `drawWorldTriangles`, a triangle is kept whole or dropped whole.
    if (ok)
      for (std::size_t k = 0; k < 3; ++k) b.indices.push_back(tri[i + k]);
  }
  flush(device, b, sharedMaterial ? sharedMaterial->mainTexture : nullptr);
}

void LineRenderer::reflect(TypeBuilder<LineRenderer>& t) {
  t.field("startWidth", &LineRenderer::startWidth);
  t.field("endWidth", &LineRenderer::endWidth);
  t.field("startColor", &LineRenderer::startColor);
  t.field("endColor", &LineRenderer::endColor);
  t.field("loop", &LineRenderer::loop);
  t.field("useWorldSpace", &LineRenderer::useWorldSpace);
}

void LineRenderer::draw(RenderDevice& device, const Camera& camera, WorldDrawBuffers& b) {
  const std::size_t n = positions.size();
  if (n < 2) return;
  const Transform& t = transform();
  b.projected.clear();
  for (const Vec3& p : positions) b.projected.push_back(camera.worldToScreenPoint(useWorldSpace ? p : t.transformPoint(p)));
  b.vertices.clear();
  b.indices.clear();
  // Four points give 3 segments, or 4 with `loop`, where the last one wraps back to point 0.
  const std::size_t segments = loop ? n : n - 1;
  const Color tint = sharedMaterial ? sharedMaterial->color : Color::white();
  for (std::size_t i = 0; i < segments; ++i) {
    const std::size_t j = (i + 1) % n;
    // Blending goes by segment number, not by length: three open points sit at 0, 0.5 and 1
    // however far apart they are. In a loop the last segment reaches 1 at point 0, where the first
    // began at 0.
    const float ta = static_cast<float>(i) / static_cast<float>(segments);
    const float tc = static_cast<float>(i + 1) / static_cast<float>(segments);
    const Vec3 a = b.projected[i], c = b.projected[j];
    // Each end is scaled at its own depth, so a line tapers with perspective. A width of 0.1 at 60
    // pixels per unit is 6 pixels, halved to 3 on either side.
    const float wa = (startWidth + (endWidth - startWidth) * ta) * pixelsPerUnit(camera, a.z) * 0.5f;
    const float wc = (startWidth + (endWidth - startWidth) * tc) * pixelsPerUnit(camera, c.z) * 0.5f;
    appendSegment(b, camera, a, c, wa, wc, lerpColor(startColor, endColor, ta) * tint,
                  lerpColor(startColor, endColor, tc) * tint);
  }
  flush(device, b, nullptr);
}

void GridRenderer::reflect(TypeBuilder<GridRenderer>& t) {
  t.field("spacing", &GridRenderer::spacing);
  t.field("spacingProperty", &GridRenderer::spacingProperty);
  t.field("lineWidthPixels", &GridRenderer::lineWidthPixels);
  t.field("color", &GridRenderer::color);
  t.field("majorEvery", &GridRenderer::majorEvery);
  t.field("majorColor", &GridRenderer::majorColor);
}

// A material that has the property wins even when its value is zero or negative, in which case
// `draw` shows nothing.
float GridRenderer::effectiveSpacing() const {
  if (sharedMaterial && sharedMaterial->hasFloat(spacingProperty)) return sharedMaterial->getFloat(spacingProperty);
  return spacing;
}

void GridRenderer::draw(RenderDevice& device, const Camera& camera, WorldDrawBuffers& b) {
  const float s = effectiveSpacing();
  // Written as a negation so that NaN is rejected as well as zero and negative spacing.
  if (!(s > 0)) return;
  const Transform& t = transform();
  // With the object's forward axis as normal, this is its local z = 0 plane.
  const Plane plane(t.forward(), t.position());
  // The part of the plane the camera sees, in the object's local units.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (Vec3 v : {Vec3{0, 0, 0}, Vec3{0, 1, 0}, Vec3{1, 1, 0}, Vec3{1, 0, 0}}) {
    const Ray ray = camera.viewportPointToRay(v);
    float enter = 0;
    // A corner ray that misses the plane, as above a horizon, is followed to the far distance
    // instead, which keeps the covered area finite. The point then lies off the plane, but only
    // its local x and y are used.
    if (!plane.raycast(ray, enter)) enter = camera.farClipPlane;
    const Vec3 local = t.inverseTransformPoint(ray.getPoint(std::min(enter, camera.farClipPlane)));
    x0 = std::min(x0, local.x);
    y0 = std::min(y0, local.y);
    x1 = std::max(x1, local.x);
    y1 = std::max(y1, local.y);
  }
  constexpr float kMaxLines = 400;
  // Beyond 400 spacings along either axis the grid is left out entirely. A 50 unit wide view has
  // 50 spacings at 1 unit apart, but 500 at 0.1, so nothing is drawn.
  if ((x1 - x0) / s > kMaxLines || (y1 - y0) / s > kMaxLines) return;
  b.vertices.clear();
  b.indices.clear();
  const float half = lineWidthPixels * 0.5f;
  const Color tint = color;
  auto line = [&](Vec3 la, Vec3 lc, long k) {
    // Testing `majorEvery` first avoids a remainder by zero. Since `k` counts from the local
    // origin, a value of 5 marks -5, 0 and 5, and the marks stay put when the camera moves.
    const bool major = majorEvery > 0 && k % majorEvery == 0;
    const Color c = major ? majorColor : tint;
    appendSegment(b, camera, camera.worldToScreenPoint(t.transformPoint(la)),
                  camera.worldToScreenPoint(t.transformPoint(lc)), half, half, c, c);
  };
  // Starts at the first multiple of the spacing inside the area: x0 = -2.5 with spacing 1 starts
  // at k = -2. Multiplying `k` each time avoids the rounding error that repeated adding would
  // build up.
  for (long k = static_cast<long>(std::ceil(x0 / s)); static_cast<float>(k) * s <= x1; ++k)
    line({static_cast<float>(k) * s, y0, 0}, {static_cast<float>(k) * s, y1, 0}, k);
  for (long k = static_cast<long>(std::ceil(y0 / s)); static_cast<float>(k) * s <= y1; ++k)
    line({x0, static_cast<float>(k) * s, 0}, {x1, static_cast<float>(k) * s, 0}, k);
  flush(device, b, nullptr);
}

namespace {
// Draws into whatever target the caller has set on the device, which must agree with
// `cam.targetTexture`. `entries` and `buffers` are scratch space whose earlier contents do not
// matter. The clip is lifted again at the end.
void renderOneCamera(RenderDevice& device, Camera& cam, std::vector<SortEntry>& entries, WorldDrawBuffers& buffers,
                     void (*afterCamera)(RenderDevice&, Camera&)) {
  const Rect px = cam.pixelRect();
  if (px.width <= 0 || px.height <= 0) return;
  device.setClip(px);
  if (cam.clearFlags == CameraClearFlags::SolidColor) {
    // A texture takes the clear colour as it is (a transparent one too); the screen blends.
    if (cam.targetTexture) device.replaceRect(px, cam.backgroundColor);
    else device.fillRect(px, cam.backgroundColor);
  } else if (cam.clearFlags == CameraClearFlags::Skybox) {
    drawSkyBackground(device, px, cam.backgroundColor);
  }
  entries.clear();
  const auto& list = Renderer::all();
  for (std::size_t i = 0; i < list.size(); ++i) {
    Renderer* r = list[i];
    if (!r->isActiveAndEnabled() || !cam.cullingMask.contains(r->sceneObject().layer())) continue;
    // The depth is taken once here, so the sort compares fixed values and need not project again.
    entries.push_back({r, cam.worldToViewportPoint(r->sortPoint()).z, i});
  }
  std::sort(entries.begin(), entries.end(), [](const SortEntry& a, const SortEntry& c) {
    if (a.renderer->sortingLayer != c.renderer->sortingLayer) return a.renderer->sortingLayer < c.renderer->sortingLayer;
    if (a.renderer->sortingOrder != c.renderer->sortingOrder) return a.renderer->sortingOrder < c.renderer->sortingOrder;
    // Farther renderers come first so that nearer ones paint over them; without a depth buffer the
    // order alone decides what is visible.
    if (a.depth != c.depth) return a.depth > c.depth;
    // `std::sort` does not keep equal elements in order. The list index makes the order total, so
    // renderers at the same depth do not swap between frames.
    return a.index < c.index;
  });
  // Walks `entries` rather than the live list, so a `draw` that enables or disables a renderer
  // does not disturb the loop.
  for (const SortEntry& e : entries) HookCaller::guarded(*e.renderer, [&] { e.renderer->draw(device, cam, buffers); });
  // Point lights follow all renderers whatever their sorting layer, and `afterCamera` draws over
  // both while the clip is still set.
  PointLights::draw(device, cam, buffers);
  if (afterCamera) afterCamera(device, cam);
  device.setClip(std::nullopt);
}
}  // namespace

// The static containers keep their capacity from frame to frame. They are shared between calls, so
// a nested call from `afterCamera` would overwrite the camera list being walked.
void renderCameras(RenderDevice& device, void (*afterCamera)(RenderDevice&, Camera&)) {
  static std::vector<Camera*> cameras;
  static std::vector<SortEntry> entries;
  static WorldDrawBuffers buffers;
  // Sorting a copy leaves the order of `Camera::all()` as it was, and that order decides between
  // cameras of equal depth.
  cameras.assign(Camera::all().begin(), Camera::all().end());
  // Insertion sort: stable, and unlike std::stable_sort it needs no buffer.
  for (std::size_t i = 1; i < cameras.size(); ++i)
    for (std::size_t j = i; j > 0 && cameras[j]->depth < cameras[j - 1]->depth; --j) std::swap(cameras[j], cameras[j - 1]);
  for (Camera* cam : cameras) {
    if (!cam->isActiveAndEnabled() || !cam->targetTexture) continue;
    // If the target cannot be set the camera is skipped, and its texture's render count stays
    // unchanged.
    if (!device.setRenderTarget(cam->targetTexture)) continue;
    renderOneCamera(device, *cam, entries, buffers, nullptr);
    cam->targetTexture->markRendered();
  }
  device.setRenderTarget(nullptr);
  // Below full render scale the world of each screen camera goes through a smaller target
  // that is stretched onto the screen; its UI still draws at the screen's resolution.
  static std::shared_ptr<RenderTexture> scaled;
  const float scale = QualitySettings::renderScale();
  const int sw = device.width(), sh = device.height();
  // Scales from 0.999 up count as full size and draw straight to the screen.
  const bool reduced = scale < 0.999f && sw > 0 && sh > 0;
  if (reduced) {
    // A 1280x720 screen at scale 0.5 gives 640x360; the lower limit of 1 keeps the target from
    // having an empty side.
    const int w = std::max(1, static_cast<int>(std::lround(sw * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(sh * scale)));
    // The target is kept across frames and replaced only when its size changes; back at full scale
    // it is released.
    if (!scaled || scaled->width() != w || scaled->height() != h) scaled = std::make_shared<RenderTexture>(w, h);
  } else {
    scaled.reset();
  }
  for (Camera* cam : cameras) {
    if (!cam->isActiveAndEnabled() || cam->targetTexture) continue;
    if (!reduced) {
      renderOneCamera(device, *cam, entries, buffers, afterCamera);
      continue;
    }
    // Read before the target is swapped in: this is the screen area the reduced image is later
    // stretched over.
    const Rect full = cam->pixelRect();
    if (full.width <= 0 || full.height <= 0) continue;
    // The camera borrows the reduced target for its world pass. It must be handed back below, or
    // the camera would count as a texture camera next frame and vanish from the screen.
    cam->targetTexture = scaled;
    const bool drawn = device.setRenderTarget(scaled);
    if (drawn) {
      // What this camera does not clear shows what lies under it on the screen.
      if (cam->clearFlags != CameraClearFlags::SolidColor) device.replaceRect(cam->pixelRect(), Color{0, 0, 0, 0});
      // No `afterCamera` here; it runs below, once the device draws to the screen again.
      renderOneCamera(device, *cam, entries, buffers, nullptr);
      scaled->markRendered();
    }
    cam->targetTexture = nullptr;
    device.setRenderTarget(nullptr);
    // The image and `afterCamera` are both confined to the camera's own screen area.
    device.setClip(full);
    if (drawn) {
      const std::array<Vec2, 4> corners{Vec2{full.xMin(), full.yMin()}, Vec2{full.xMin(), full.yMax()},
                                        Vec2{full.xMax(), full.yMax()}, Vec2{full.xMax(), full.yMin()}};
      // All screen cameras share one reduced target, so each image must reach the screen before
      // the next camera draws. `cam->rect` picks the camera's part of the target.
      device.drawQuad(*scaled, corners, Color::white(), cam->rect);
    }
    // Runs even when the reduced target could not be set, so the camera's UI still appears without
    // its world.
    if (afterCamera) afterCamera(device, *cam);
    device.setClip(std::nullopt);
  }
}

// A null target, or one the device refuses, returns before anything is drawn or counted. Cameras
// that have a target texture of their own are skipped.
void renderScreenCamerasInto(RenderDevice& device, const std::shared_ptr<RenderTexture>& target,
                             void (*afterCamera)(RenderDevice&, Camera&)) {
  static std::vector<Camera*> cameras;
  static std::vector<SortEntry> entries;
  static WorldDrawBuffers buffers;
  if (!target || !device.setRenderTarget(target)) return;
  device.replaceRect(Rect(0, 0, static_cast<float>(target->width()), static_cast<float>(target->height())),
                     Color{0, 0, 0, 1});
  cameras.assign(Camera::all().begin(), Camera::all().end());
  for (std::size_t i = 1; i < cameras.size(); ++i)
    for (std::size_t j = i; j > 0 && cameras[j]->depth < cameras[j - 1]->depth; --j) std::swap(cameras[j], cameras[j - 1]);
  for (Camera* cam : cameras) {
    if (!cam->isActiveAndEnabled() || cam->targetTexture) continue;
    // Lent for the duration of the pass, including `afterCamera`, so the camera draws as one that
    // renders to `target`; clearing it makes it a screen camera again.
    cam->targetTexture = target;
    renderOneCamera(device, *cam, entries, buffers, afterCamera);
    cam->targetTexture = nullptr;
  }
  // Counts once per call, however many cameras drew.
  target->markRendered();
}

}  // namespace engine
