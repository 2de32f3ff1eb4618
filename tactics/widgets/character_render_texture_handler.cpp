#include "tactics/widgets/character_render_texture_handler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"

namespace Morn::Tactics {

namespace {
int roundHalfEven(float v) { return static_cast<int>(std::nearbyint(v)); }

engine::Color32 toColor32(engine::Color c) {
  auto b = [](float f) { return static_cast<std::uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// Distance from p to the segment ab.
float segmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  const float vx = bx - ax, vy = by - ay;
  const float len2 = vx * vx + vy * vy;
  float t = len2 > 0 ? ((px - ax) * vx + (py - ay) * vy) / len2 : 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  const float dx = px - (ax + t * vx), dy = py - (ay + t * vy);
  return std::sqrt(dx * dx + dy * dy);
}
}  // namespace

IntSize CharacterRenderTextureHandler::ActualRenderSize() const {
  const float s = RenderScale();
  const int w = camera ? camera->pixelWidth() : 0;
  const int h = camera ? camera->pixelHeight() : 0;
  return {roundHalfEven(static_cast<float>(w) * s), roundHalfEven(static_cast<float>(h) * s)};
}

IntSize CharacterRenderTextureHandler::neededSize(IntSize actual, IntSize reference) {
  if (reference.y <= 0) return {0, 0};
  const float s = static_cast<float>(actual.y) / static_cast<float>(reference.y);
  return {roundHalfEven(s * static_cast<float>(reference.x)), roundHalfEven(s * static_cast<float>(reference.y))};
}

engine::Routine CharacterRenderTextureHandler::awakeEx() {
  co_yield WaitAll{Binding::awakeEx(), getService(characterBinding, characterBindingName, false, true, true)};
  camera = sceneObject().getComponent<engine::Camera>();
}

void CharacterRenderTextureHandler::onEnableEx() {
  Binding::onEnableEx();
  const IntSize needed = neededSize(ActualRenderSize(), referenceRenderScale);
  if (!renderTexture_ || renderTexture_->width() != needed.x || renderTexture_->height() != needed.y)
    RecreateRenderTexture(needed);
}

void CharacterRenderTextureHandler::onDisableEx() {
  Binding::onDisableEx();
  renderTexture_.reset();
}

void CharacterRenderTextureHandler::onServiceChanged() {
  Binding::onServiceChanged();
  repaint();
}

void CharacterRenderTextureHandler::RecreateRenderTexture(IntSize size) {
  renderTexture_.reset();
  if (size.x > 0 && size.y > 0) {
    renderTexture_ = std::make_shared<engine::Texture2D>(size.x, size.y);
    renderTexture_->setName("CharacterFigure");
  }
  repaint();
  updateBindingImmediate();
  setChanged();
}

void CharacterRenderTextureHandler::repaint() {
  if (!renderTexture_) return;
  const Character* c = characterBinding != nullptr && characterBinding->isBound() ? characterBinding->data() : nullptr;
  if (c == nullptr) {
    renderTexture_->fill({0, 0, 0, 0});
    return;
  }
  paintFigure(*renderTexture_, c->mainColor());
}

void CharacterRenderTextureHandler::paintFigure(engine::Texture2D& texture, engine::Color color) {
  const int w = texture.width(), h = texture.height();
  std::vector<engine::Color32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), {0, 0, 0, 0});
  // In units of the height, centred: a torso capsule and a head above it, lighter.
  const float u = static_cast<float>(h);
  const float cx = static_cast<float>(w) * 0.5f;
  const float torsoR = 0.14f * u, torsoTop = 0.45f * u, torsoBottom = 0.80f * u;
  const float headR = 0.11f * u, headY = 0.26f * u;
  const engine::Color32 body = toColor32(color);
  const engine::Color32 head = toColor32({std::min(1.0f, color.r * 0.6f + 0.4f), std::min(1.0f, color.g * 0.6f + 0.4f),
                                          std::min(1.0f, color.b * 0.6f + 0.4f), color.a});
  for (int y = 0; y < h; ++y) {
    const float py = static_cast<float>(y) + 0.5f;
    for (int x = 0; x < w; ++x) {
      const float px = static_cast<float>(x) + 0.5f;
      engine::Color32* p = &pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
      if (segmentDistance(px, py, cx, torsoTop, cx, torsoBottom) <= torsoR) *p = body;
      const float dx = px - cx, dy = py - headY;
      if (dx * dx + dy * dy <= headR * headR) *p = head;
    }
  }
  texture.setPixels(std::move(pixels));
}

engine::Routine RenderTextureRawImage::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(Source, SourceName, false, true, true)};
  image = sceneObject().getComponent<engine::ui::RawImage>();
}

void RenderTextureRawImage::onServiceChanged() {
  InitializationBehaviour<>::onServiceChanged();
  if (!image) return;
  image->texture = Source != nullptr && Source->isBound() ? Source->data() : nullptr;
}

}  // namespace Morn::Tactics
