/*
 * Collects the points on screen that a script can click and logs them as one block whenever they
 * change. currentScreenPoints builds the list anew at each call: first the buttons, then the aim
 * handles with their centres, then the grounded joints seen by the main camera. The reporter runs
 * it in the Present phase and compares the result with the list it logged last. That comparison
 * depends on order, so buttons and anchors are sorted to keep a different lookup order from
 * looking like a change.
 */
#include "app/screen_points_reporter.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <map>
#include <memory>

#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/loop/engine.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/scene/instantiate.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "tactics/pivot/moveable_pivot.h"
#include "vidade/elements/vidade_joint.h"

namespace app {

namespace {

// "x,y" in plane units, as a level's bridge file names places ("-4,0", "2.5,-1").
std::string planeName(engine::Vec2 p) {
  char text[64];
  // Rounding to hundredths removes small float errors, and %g drops trailing zeros: (-4.001,
  // 2.4999) becomes "-4,2.5".
  std::snprintf(text, sizeof text, "%g,%g", std::round(p.x * 100.0f) / 100.0f, std::round(p.y * 100.0f) / 100.0f);
  return text;
}

}  // namespace

std::vector<ScreenPoint> currentScreenPoints() {
  std::vector<ScreenPoint> points;
  const int width = engine::Screen::width();
  const int height = engine::Screen::height();
  auto inside = [&](float x, float y) { return x >= 0 && y >= 0 && x < width && y < height; };
  // Engine coordinates count y upwards and window pixels downwards, so y is flipped: on a window
  // 720 high, y 100 becomes 620.
  auto pixel = [&](float x, float yUp) { return std::pair{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(height - yUp))}; };
  for (engine::ui::Selectable* s : engine::ui::Selectable::all()) {
    if (!s->isActiveAndEnabled() || !s->isInteractable()) continue;
    auto* rt = s->sceneObject().rectTransform();
    if (!rt) continue;
    const engine::Rect r = engine::ui::screenRect(*rt);
    const float cx = r.x + r.width * 0.5f, cy = r.y + r.height * 0.5f;
    // The centre is the point to be clicked, so a button that is partly visible but has its centre
    // off screen is left out.
    if (!inside(cx, cy)) continue;
    const auto [x, y] = pixel(cx, cy);
    std::string name = s->sceneObject().name();
    std::replace(name.begin(), name.end(), ' ', '_');  // one word, for the scripts' parsers
    points.push_back({"button", std::move(name), x, y});
  }
  // Entries of a list share their name: they are told apart by list and place on screen.
  std::map<std::string, int> uses;
  // The uses are counted before any name gets its suffix, because the loop below changes the names
  // it looks up.
  for (const ScreenPoint& p : points) ++uses[p.name];
  // Equal names end up next to each other, ordered from top to bottom and then from left to right,
  // which is the order in which they are numbered.
  std::stable_sort(points.begin(), points.end(), [](const ScreenPoint& a, const ScreenPoint& b) {
    return a.name != b.name ? a.name < b.name : (a.y != b.y ? a.y < b.y : a.x < b.x);
  });
  std::map<std::string, int> seen;
  for (ScreenPoint& p : points) {
    // A name used once stays as it is. Three buttons called "Play" become "Play#0", "Play#1" and
    // "Play#2".
    if (uses[p.name] < 2) continue;
    const int k = seen[p.name]++;
    p.name += '#';
    p.name += std::to_string(k);
  }
  for (auto* pivot : engine::findObjectsOfType<Morn::Tactics::MoveablePivot>()) {
    if (!pivot->isActiveAndEnabled()) continue;
    engine::RectTransform* handle = pivot->sceneObject().rectTransform();
    engine::Transform* parent = pivot->transform().parent();
    // The frame is the pivot's grandparent. A pivot that is not nested that deep, or lacks a rect
    // transform at either end, is skipped.
    engine::Transform* frameTransform = parent ? parent->parent() : nullptr;
    engine::RectTransform* frame = frameTransform ? frameTransform->sceneObject().rectTransform() : nullptr;
    if (!handle || !frame) continue;
    const engine::Vec3 h = handle->transformPoint({0, 0, 0});
    const engine::Vec3 c = frame->transformPoint({0, 0, 0});
    // This is the point `scale` units along the frame's own x axis. Its distance from the centre
    // is the reported size, so it includes any scaling and rotation of the frame: from (640, 360)
    // to (760, 360) gives 120.
    const engine::Vec3 full = frame->transformPoint({pivot->scale, 0, 0});
    const auto [hx, hy] = pixel(h.x, h.y);
    const auto [fx, fy] = pixel(c.x, c.y);
    points.push_back({"aim", "handle", hx, hy});
    points.push_back({"aim", "centre", fx, fy, static_cast<int>(std::lround(std::hypot(full.x - c.x, full.y - c.y)))});
  }
  // Without a main camera the list simply has no anchors.
  if (const engine::Camera* camera = engine::Camera::main()) {
    // Named by their place on the construction plane (as bridge files give it), found on
    // screen where they are drawn (a level may sit anywhere in the world).
    std::vector<std::pair<engine::Vec2, engine::Vec3>> anchors;
    for (auto* j : engine::findObjectsOfType<Vt::VavaveReriRIZ::VidadeJoint>()) {
      // The build position serves as the name, while the current transform position is what gets
      // projected to the screen.
      if (j->grounded()) anchors.emplace_back(j->buildPosition(), j->transform().position());
    }
    std::sort(anchors.begin(), anchors.end(), [](const auto& a, const auto& b) {
      return a.first.x != b.first.x ? a.first.x < b.first.x : a.first.y < b.first.y;
    });
    for (const auto& [plane, world] : anchors) {
      const engine::Vec3 s = camera->worldToScreenPoint(world);
      if (!inside(s.x, s.y)) continue;
      const auto [x, y] = pixel(s.x, s.y);
      points.push_back({"anchor", planeName(plane), x, y});
    }
  }
  return points;
}

void installScreenPointsReporter(engine::Engine& engine) {
  // The hook shares ownership of this list, which keeps it alive between frames. It starts empty,
  // so nothing is logged until there is a first point.
  auto last = std::make_shared<std::vector<ScreenPoint>>();
  engine::Engine* e = &engine;
  engine.addPhaseHook(engine::Phase::Present, [last, e] {
    std::vector<ScreenPoint> now = currentScreenPoints();
    // Every field takes part in the comparison, so a button that moves by one pixel causes the
    // whole block to be logged again.
    if (now == *last) return;
    *last = std::move(now);
    engine::Log::info("[Points] begin frame " + std::to_string(e->timeState().frameCount));
    for (const ScreenPoint& p : *last) {
      // Three ints of up to 11 characters, each after a space, and the final zero need 37 bytes at
      // most.
      char numbers[48];
      if (p.size)
        std::snprintf(numbers, sizeof numbers, " %d %d %d", p.x, p.y, p.size);
      else
        std::snprintf(numbers, sizeof numbers, " %d %d", p.x, p.y);
      engine::Log::info("[Points] " + p.kind + " " + p.name + numbers);
    }
    engine::Log::info("[Points] end");
  });
}

}  // namespace app
