/*
 * Works out the rectangle a level should show at its start, and the view centre and distance that
 * fit it. levelStartContent gathers the rectangle from the scene, and levelStartFrame measures it
 * against what the camera shows now. Neither moves the camera; the caller gets the framing to
 * apply.
 */
#include "app/level_start_view.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "entities/base/physics_entity_base.h"
#include "input/camera/camera_mover.h"
#include "input/plane/construction_plane.h"
#include "scenes/templates/level_shapes.h"
#include "tactics/areas/waypoint.h"
#include "vidade/elements/vidade_joint.h"

namespace app {

namespace {
// Room around an actor's position (its feet): a figure's width and height.
constexpr float kActorHalfWidth = 1.0f;
constexpr float kActorHeight = 2.0f;
constexpr float kAnchorRadius = 0.5f;
}  // namespace

std::optional<engine::Rect> levelStartContent(const engine::SceneObject& root) {
  bool any = false;
  engine::Vec2 lo{}, hi{};
  // Widens the box to take in lower left corner a and upper right corner b. The first call
  // replaces the zero start values, which would otherwise pull the origin into the result.
  auto add = [&](engine::Vec2 a, engine::Vec2 b) {
    lo = any ? engine::Vec2{std::min(lo.x, a.x), std::min(lo.y, a.y)} : a;
    hi = any ? engine::Vec2{std::max(hi.x, b.x), std::max(hi.y, b.y)} : b;
    any = true;
  };
  for (const Morn::Entities::PhysicsEntity_Base* e : root.getComponentsInChildren<Morn::Entities::PhysicsEntity_Base>()) {
    const engine::Vec3 p = e->transform().position();
    add({p.x - kActorHalfWidth, p.y}, {p.x + kActorHalfWidth, p.y + kActorHeight});
  }
  for (const Vt::VavaveReriRIZ::VidadeJoint* j : root.getComponentsInChildren<Vt::VavaveReriRIZ::VidadeJoint>()) {
    // Joints that are not grounded are no anchors and do not widen the view.
    if (!j->grounded()) continue;
    const engine::Vec3 p = j->transform().position();
    add({p.x - kAnchorRadius, p.y - kAnchorRadius}, {p.x + kAnchorRadius, p.y + kAnchorRadius});
  }
  using Vt::GameSDK::LevelTemplates::LevelArea;
  using Vt::GameSDK::LevelTemplates::LevelBoxShape;
  for (const LevelBoxShape* shape : root.getComponentsInChildren<LevelBoxShape>()) {
    const LevelArea* area = shape->sceneObject().getComponent<LevelArea>();
    if (!area || area->kind != LevelArea::Kind::Finish) continue;
    if (shape->sceneObject().getComponent<Morn::Tactics::Waypoint>() != nullptr) continue;
    const engine::Vec3 p = shape->transform().position();
    const engine::Vec2 h{shape->size.x * 0.5f, shape->size.y * 0.5f};
    add({p.x - h.x, p.y - h.y}, {p.x + h.x, p.y + h.y});
  }
  if (!any) return std::nullopt;
  return engine::Rect(lo, hi - lo);
}

LevelStartFrame levelStartFrame(const Vt::GameSDK::CameraMovement2D::CameraMover& mover, engine::Vec2 centre,
                                engine::Rect content, const LevelStartMargins& m) {
  const float now = mover.CameraDistance();
  const engine::Camera* cam = mover.ViewCamera();
  // With no camera, pixels or positive distance there is nothing to measure, so the given framing
  // comes back unchanged.
  if (!cam || cam->pixelWidth() == 0 || cam->pixelHeight() == 0 || now <= 0) return {centre, now};
  auto planeAt = [&](float vx, float vy) {
    engine::Vec2 p;
    (void)Vt::GameSDK::Cursor::ConstructionPlane::ScreenToPlanePosition(cam, cam->viewportToScreenPoint({vx, vy, 0}), p);
    return p;
  };
  // What the view shows from its centre to the clear area's edges, at the present distance;
  // it grows with the distance.
  const engine::Vec2 mid = planeAt(0.5f, 0.5f);
  // The sides are measured one by one because the margins differ: with the defaults, 0.45 of the
  // height is clear below the centre but 0.3 above it.
  const float left = mid.x - planeAt(m.sides, 0.5f).x, right = planeAt(1 - m.sides, 0.5f).x - mid.x;
  const float below = mid.y - planeAt(0.5f, m.below).y, above = planeAt(0.5f, 1 - m.above).y - mid.y;
  // The side that falls shortest sets the distance: if 10 units show to the left and 15 are
  // wanted, a distance of 20 becomes 30. Starting at 1 keeps the view from moving nearer.
  auto distanceAround = [&](engine::Vec2 c) {
    float scale = 1;
    auto need = [&](float wanted, float shown) {
      // An edge that does not reach past the centre gives no positive length and asks for nothing;
      // a shown length near zero is skipped, as dividing by it would throw the view far out.
      if (wanted > 0 && shown > 1e-4f) scale = std::max(scale, wanted / shown);
    };
    need(c.x - content.xMin(), left);
    need(content.xMax() - c.x, right);
    need(c.y - content.yMin(), below);
    need(content.yMax() - c.y, above);
    return now * scale;
  };
  // A level that already fits keeps the framing it was made with.
  if (distanceAround(centre) <= now) return {centre, now};
  // Centring across evens out left and right. Content from 0 to 20 needs 15 units on one side of a
  // centre at 5, but 10 around 10, so the distance is worked out again.
  const engine::Vec2 over{content.center().x, centre.y};
  return {over, distanceAround(over)};
}

}  // namespace app
