/*
 * Hit-tests UI graphics and draws images and text through the RenderDevice. The draw methods
 * multiply color by tint, scale its alpha by the one passed in, and place their output by the
 * object's rectangle. Text keeps two caches, one for the layout it draws and one for its preferred
 * size, and compares the inputs of each on use.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/base/math/plane.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/render/render_device.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_on.h"
#include "engine/ui/text_mask.h"

namespace engine::ui {

void Graphic::reflect(TypeBuilder<Graphic>& t) {
  t.field("color", &Graphic::color);
  t.field("pointerTarget", &Graphic::pointerTarget);
}

// The walk goes on to the root and keeps overwriting the result, so the outermost enabled canvas
// wins; null when there is none.
Canvas* Graphic::canvas() const {
  Canvas* found = nullptr;
  // Asked per graphic for every pointer test of every frame.
  for (const Transform* t = &transform(); t; t = t->parent())
    if (Canvas* c = canvasOn(t->sceneObject())) {
      if (c->enabled()) found = c;
    }
  return found;
}

// Corners run bottom left, top left, top right, bottom right. Without a rect transform all four
// are zero.
std::array<Vec2, 4> Graphic::screenCorners() const {
  std::array<Vec2, 4> out{};
  if (auto* rt = rectOf(sceneObject())) {
    auto c = rt->worldCorners();
    for (int i = 0; i < 4; ++i) out[i] = Vec2{c[i].x, c[i].y};
  }
  return out;
}

bool Graphic::hitTest(Vec2 p) const {
  auto* rt = rectOf(sceneObject());
  if (!rt) return false;
  // On a world canvas the screen point is first taken through the camera onto the canvas plane.
  if (Canvas* c = canvas(); c && c->renderMode == CanvasRenderMode::World)
    if (Camera* cam = c->drawingCamera()) {
      // The plane lies across the z axis at the canvas's depth; a ray that misses it hits nothing.
      const Plane plane(Vec3{0, 0, -1}, Vec3{0, 0, c->transform().position().z});
      const Ray ray = cam->screenPointToRay({p.x, p.y, 0});
      float enter = 0;
      if (!plane.raycast(ray, enter)) return false;
      const Vec3 hit = ray.getPoint(enter);
      p = {hit.x, hit.y};
    }
  // Testing in local space lets a rotated or scaled rectangle be checked against its plain rect,
  // edges included.
  Vec3 local = rt->inverseTransformPoint(Vec3{p.x, p.y, rt->position().z});
  Rect r = rt->rect();
  return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

void Image::reflect(TypeBuilder<Image>& t) {
  t.field("type", &Image::imageType);
  t.field("fillAmount", &Image::fillAmount);
  t.field("preserveAspect", &Image::preserveAspect);
}

namespace {
// u runs from left to right and v from bottom to top, so (0.5, 0.5) is the middle, also in a
// rotated quad.
Vec2 lerp4(const std::array<Vec2, 4>& c, float u, float v) {
  // Bilinear position inside the quad bl, tl, tr, br.
  Vec2 bottom = c[0] + (c[3] - c[0]) * u;
  Vec2 top = c[1] + (c[2] - c[1]) * u;
  return bottom + (top - bottom) * v;
}
}  // namespace

void Image::draw(RenderDevice& device, float canvasScale, float alpha) {
  Color col = color * tint;
  col.a *= alpha;
  auto c = screenCorners();
  std::shared_ptr<Texture2D> tex = sprite ? sprite->texture : nullptr;
  Rect uv(0, 0, 1, 1);
  // Turns the sprite's pixel rect into fractions of the texture: x 64 and width 32 in a texture
  // 256 wide give 0.25 and 0.125. Without a usable texture the full 0 to 1 range stays.
  if (sprite && tex && tex->width() > 0 && tex->height() > 0)
    uv = Rect(sprite->rect.x / tex->width(), sprite->rect.y / tex->height(), sprite->rect.width / tex->width(),
              sprite->rect.height / tex->height());

  if (imageType == ImageType::Sliced && sprite && tex) {
    // 9-slice: borders keep their pixel size (times the canvas scale), the centre stretches.
    const Vec4 b = sprite->border;
    float w = (c[3] - c[0]).magnitude(), h = (c[1] - c[0]).magnitude();
    if (w <= 0 || h <= 0) return;
    // Borders as fractions of the drawn size: 10 pixels at scale 2 on a width of 100 give 0.2. The
    // cap of 0.5 makes opposite borders meet in the middle of a small rectangle instead of
    // crossing.
    float xs[4] = {0, std::min(0.5f, b.x * canvasScale / w), 1 - std::min(0.5f, b.z * canvasScale / w), 1};
    float ys[4] = {0, std::min(0.5f, b.y * canvasScale / h), 1 - std::min(0.5f, b.w * canvasScale / h), 1};
    // No canvas scale here, because the borders cover the same texels at every drawn size.
    float us[4] = {uv.xMin(), uv.xMin() + b.x / tex->width(), uv.xMax() - b.z / tex->width(), uv.xMax()};
    float vs[4] = {uv.yMin(), uv.yMin() + b.y / tex->height(), uv.yMax() - b.w / tex->height(), uv.yMax()};
    std::vector<UiVertex> verts;
    std::vector<int> idx;
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) verts.push_back({lerp4(c, xs[i], ys[j]), col, {us[i], vs[j]}});
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        int a = j * 4 + i;
        // Two triangles per cell, where a is its lower left corner and a + 4 the one above, four
        // vertices to a row. The first cell gives 0, 4, 5 and 0, 5, 1.
        idx.insert(idx.end(), {a, a + 4, a + 5, a, a + 5, a + 1});
      }
    device.drawTriangles(tex, verts, idx);
    return;
  }
  if (imageType == ImageType::Filled) {
    float f = std::clamp(fillAmount, 0.0f, 1.0f);
    if (f <= 0) return;
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    // Origin 0 keeps the left or bottom edge and moves the opposite one; any other value does the
    // reverse. At 0.25 the range is 0 to 0.25 or 0.75 to 1.
    if (fillMethod == FillMethod::Horizontal) (fillOrigin == 0 ? u1 : u0) = fillOrigin == 0 ? f : 1 - f;
    else (fillOrigin == 0 ? v1 : v0) = fillOrigin == 0 ? f : 1 - f;
    std::array<Vec2, 4> q = {lerp4(c, u0, v0), lerp4(c, u0, v1), lerp4(c, u1, v1), lerp4(c, u1, v0)};
    // The texture is cut by the same fractions as the quad, so filling uncovers the image instead
    // of squeezing it.
    Rect quv = Rect::minMax(uv.xMin() + uv.width * u0, uv.yMin() + uv.height * v0, uv.xMin() + uv.width * u1,
                            uv.yMin() + uv.height * v1);
    device.drawQuad(tex, q, col, quv);
    return;
  }
  if (preserveAspect && sprite && sprite->rect.width > 0 && sprite->rect.height > 0) {
    float w = (c[3] - c[0]).magnitude(), h = (c[1] - c[0]).magnitude();
    if (w <= 0 || h <= 0) return;
    float aspect = sprite->rect.width / sprite->rect.height;
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    // The side that is too long is shrunk around the centre. A square sprite in a 200 by 100
    // rectangle gives k = 0.5, so u runs from 0.25 to 0.75.
    if (w / h > aspect) {
      float k = (h * aspect) / w;
      u0 = 0.5f - k / 2;
      u1 = 0.5f + k / 2;
    } else {
      float k = (w / aspect) / h;
      v0 = 0.5f - k / 2;
      v1 = 0.5f + k / 2;
    }
    c = {lerp4(c, u0, v0), lerp4(c, u0, v1), lerp4(c, u1, v1), lerp4(c, u1, v0)};
  }
  device.drawQuad(tex, c, col, uv);
}

void RawImage::reflect(TypeBuilder<RawImage>& t) { t.field("uvRect", &RawImage::uvRect); }

void RawImage::draw(RenderDevice& device, float, float alpha) {
  Color col = color * tint;
  col.a *= alpha;
  // A render texture takes precedence over the plain texture.
  if (renderTexture) device.drawQuad(*renderTexture, screenCorners(), col, uvRect);
  else device.drawQuad(texture, screenCorners(), col, uvRect);
}

void Text::reflect(TypeBuilder<Text>& t) {
  t.property("text", &Text::text, &Text::setText);
  t.field("fontSize", &Text::fontSize);
  t.field("alignment", &Text::alignment);
  t.field("richText", &Text::richText);
  t.field("wrap", &Text::wrap);
}

TextLayout Text::layout(float scale) const {
  TextLayoutSettings s;
  s.font = font_;
  s.fontSize = std::max(1, static_cast<int>(std::lround(fontSize * scale)));
  // Laid out in white because draw() passes the colour separately; a new colour or alpha needs no
  // new layout.
  s.color = Color::white();
  s.richText = richText;
  s.wrap = wrap;
  s.lineSpacing = lineSpacing;
  if (auto* rt = rectOf(sceneObject())) s.maxWidth = rt->rect().width * scale;
  return layoutText(text_, s);
}

// Passes on neither wrap nor a maximum width, so the rectangle's present width does not affect the
// result.
float Text::preferredWidth() const {
  TextLayoutSettings s;
  s.font = font_;
  s.fontSize = std::max(1, fontSize);
  s.richText = richText;
  return layoutText(text_, s).size.x;
}

// Unlike the width, this depends on the rectangle's present width, which layout() sets as the
// maximum.
float Text::preferredHeight() const { return layout(1.0f).size.y; }

Vec2 Text::preferredSize() const {
  auto* rt = rectOf(sceneObject());
  const float maxWidth = rt ? rt->rect().width : 0.0f;
  Preferred& p = preferred_;
  // A new font settings version also makes the cached size stale.
  if (!p.valid || p.fontSize != fontSize || p.maxWidth != maxWidth || p.richText != richText || p.wrap != wrap ||
      p.lineSpacing != lineSpacing || p.fonts != FontSettings::version()) {
    p.size = {preferredWidth(), preferredHeight()};
    p.valid = true;
    p.fontSize = fontSize;
    p.maxWidth = maxWidth;
    p.richText = richText;
    p.wrap = wrap;
    p.lineSpacing = lineSpacing;
    p.fonts = FontSettings::version();
  }
  return p.size;
}

void Text::draw(RenderDevice& device, float canvasScale, float alpha) {
  if (text_.empty()) return;
  auto* rt = rectOf(sceneObject());
  if (!rt) return;
  // Lay out at screen resolution so glyphs stay sharp under a canvas scale.
  (void)canvasScale;
  // The absolute value copes with mirrored objects, and the floor keeps the scale above zero.
  const float scale = std::max(1e-4f, std::abs(rt->lossyScale().x));
  const int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * scale)));
  const float maxWidth = rt->rect().width * scale;
  LaidOut& c = laidOut_;
  if (!c.valid || c.pixelSize != pixelSize || c.maxWidth != maxWidth || c.richText != richText || c.wrap != wrap ||
      c.lineSpacing != lineSpacing || c.fonts != FontSettings::version()) {
    c.layout = layout(scale);
    c.valid = true;
    c.pixelSize = pixelSize;
    c.maxWidth = maxWidth;
    c.richText = richText;
    c.wrap = wrap;
    c.lineSpacing = lineSpacing;
    c.fonts = FontSettings::version();
  }
  Color col = color * tint;
  col.a *= alpha;
  const Rect area = screenRect(*rt);
  if (const std::optional<Rect> shown = textMaskArea(fontMaterial_.get(), c.layout, area, alignment)) {
    const std::optional<Rect> outer = device.clip();
    Rect clip = *shown;
    if (outer) {
      // Intersects the mask with the clip already set. If they do not overlap, the outer max gives
      // an empty rectangle rather than a negative one: 0 to 50 against 80 to 120 becomes 80 to 80.
      const float x0 = std::max(outer->xMin(), clip.xMin()), y0 = std::max(outer->yMin(), clip.yMin());
      clip = Rect::minMax(x0, y0, std::max(x0, std::min(outer->xMax(), clip.xMax())),
                          std::max(y0, std::min(outer->yMax(), clip.yMax())));
    }
    device.setClip(clip);
    drawTextLayout(device, c.layout, area, alignment, 1.0f, col);
    // Puts back the earlier clip, or none, for whatever is drawn next.
    device.setClip(outer);
    return;
  }
  drawTextLayout(device, c.layout, area, alignment, 1.0f, col);
}

// Created on first request and kept, so later calls return the same material. Until then draw()
// passes a null material to textMaskArea unless one was set.
const std::shared_ptr<Material>& Text::fontSharedMaterial() {
  if (!fontMaterial_) fontMaterial_ = std::make_shared<Material>("UI/Text");
  return fontMaterial_;
}

}  // namespace engine::ui
