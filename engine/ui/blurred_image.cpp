/*
 * Draws the panel as one or two quads over the same corners: first the part of the blurred screen
 * copy that lies under it, then the tinted colour, whose own alpha decides how much of the blur
 * shows through.
 */
#include "engine/ui/blurred_image.h"

#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/render/render_device.h"
#include "engine/render/render_features.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

void BlurredImage::draw(RenderDevice& device, float, float alpha) {
  const std::array<Vec2, 4> corners = screenCorners();
  Color over = color * tint;
  const std::shared_ptr<Texture2D>& copy = BlurPass::texture();
  const float sw = static_cast<float>(device.width()), sh = static_cast<float>(device.height());
  if (copy && sw > 0 && sh > 0) {
    // The copy covers the whole screen: the panel samples the part under it.
    const RectTransform* rt = rectOf(sceneObject());
    const Rect area = rt ? screenRect(*rt) : Rect(0, 0, sw, sh);
    const Rect uv(area.x / sw, area.y / sh, area.width / sw, area.height / sh);
    device.drawQuad(copy, corners, Color{1, 1, 1, alpha}, uv);
  } else {
    over.a = 1.0f;
  }
  // Applied after the forced 1, so a panel without a copy still fades with its groups.
  over.a *= alpha;
  device.drawQuad(nullptr, corners, over);
}

}  // namespace engine::ui
