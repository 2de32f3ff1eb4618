/*
 * Refits the highlight frame on every frame and whenever a service changes. The selection's centre
 * and two opposite corners are mapped from world to screen pixels and then to canvas units; the
 * centre gives the anchored position, and the corner distance gives the size.
 */
#include "input/selectables/selected_remap_selectable_position.h"

#include <algorithm>
#include <cmath>

#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

namespace Vt::GameSDK::PlayerInput::Remap {

engine::Routine SelectedRemapSelectablePosition::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(selectedRemapSelectable, selectionName, false, true, true)};
  if (engine::ui::Canvas* c = canvas.get()) canvasRT = c->sceneObject().rectTransform();
}

void SelectedRemapSelectablePosition::onServiceChanged() {
  InitializationBehaviour<>::onServiceChanged();
  UpdatePosition();
}

void SelectedRemapSelectablePosition::onFrame() { UpdatePosition(); }

// Screen pixels are rescaled to canvas units: on a screen 1920 wide with a canvas 960 wide, x 480
// becomes 480 / 1920 * 960 = 240. Without a canvas rectangle the result is (0, 0).
engine::Vec2 SelectedRemapSelectablePosition::worldToCanvas(engine::Vec3 world) const {
  const engine::RectTransform* area = canvasRT.get();
  const engine::Vec2 size = area != nullptr ? engine::Vec2{area->rect().width, area->rect().height} : engine::Vec2{};
  engine::Vec2 screen{world.x, world.y};
  if (const engine::Camera* cam = camera.get()) {
    const engine::Vec3 s = cam->worldToScreenPoint(world);
    screen = {s.x, s.y};
  }
  const float w = static_cast<float>(std::max(1, engine::Screen::width()));
  const float h = static_cast<float>(std::max(1, engine::Screen::height()));
  return {screen.x / w * size.x, screen.y / h * size.y};
}

void SelectedRemapSelectablePosition::UpdatePosition() {
  engine::RectTransform* frame = rt.get();
  if (selectedRemapSelectable == nullptr || !selectedRemapSelectable->isBound() || !canvas || frame == nullptr) return;
  // Covers a canvas assigned after awakeEx had looked for one.
  if (!canvasRT) canvasRT = canvas->sceneObject().rectTransform();
  const RemapSelectable* s = selectedRemapSelectable->data().get();
  if (s == nullptr) return;
  const engine::Vec3 p = s->position();
  const engine::Vec2 at = worldToCanvas(p);
  if (frame->anchoredPosition() != at) frame->setAnchoredPosition(at);
  const engine::Vec2 half = s->HighlightSize() * 0.5f;
  const engine::Vec2 p1 = worldToCanvas({p.x - half.x, p.y - half.y, p.z});
  const engine::Vec2 p2 = worldToCanvas({p.x + half.x, p.y + half.y, p.z});
  // The absolute value keeps the size positive when the view mirrors an axis.
  const engine::Vec2 d{std::fabs(p2.x - p1.x), std::fabs(p2.y - p1.y)};
  const engine::RectTransform* area = canvasRT.get();
  const float cw = area != nullptr ? area->rect().width : 0.0f;
  const float ch = area != nullptr ? area->rect().height : 0.0f;
  // Clamped as a fraction of the canvas: with the default limits and a width of 1000, 30 grows to
  // 50 and 400 shrinks to 200. Each minimum must not exceed its maximum, as std::clamp requires;
  // an empty canvas gives 0 instead of a division by zero.
  const engine::Vec2 size{cw > 0 ? std::clamp(d.x / cw, minViewportSize.x, maxViewportSize.x) * cw : 0.0f,
                          ch > 0 ? std::clamp(d.y / ch, minViewportSize.y, maxViewportSize.y) * ch : 0.0f};
  if (frame->sizeDelta() != size) frame->setSizeDelta(size);
}

}  // namespace Vt::GameSDK::PlayerInput::Remap
