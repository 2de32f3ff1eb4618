// The conversions between world, screen and UI-rectangle space, as tables of points.
#include "core/scene_helpers/rect_space.h"

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/canvas.h"

namespace {

namespace X = Vt::Essentials::ExtensionMethods;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

// Sets up an orthographic camera that looks at the origin and a 1280 by 720 canvas rectangle, the
// two sizes on which the expected numbers below rest.
class RectSpaceTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    startEmpty();
    auto& c = SceneObject::create("Camera");
    // One form of worldToCanvas takes no camera and must agree with the form that is given this
    // one, so it is tagged as the main camera.
    c.setTag("MainCamera");
    camera = &c.addComponent<engine::Camera>();
    camera->orthographic = true;
    // This is half the height of the view, so world y from -5 to 5 fills it at whatever depth.
    camera->orthographicSize = 5.0f;
    c.transform().setPosition({0, 0, -10});
    auto& canvasObject = SceneObject::create("Canvas");
    canvasRect = &canvasObject.addRectTransform();
    canvasRect->setSizeDelta({1280, 720});
    canvas = &canvasObject.addComponent<engine::ui::Canvas>();
  }
  // Makes a new rectangle without a parent, so its position, scale and angle (in degrees about z)
  // are also its world values.
  engine::RectTransform& rectAt(Vec3 position, Vec2 size, float scale = 1.0f, float angle = 0.0f) {
    auto& o = SceneObject::create("Rect");
    engine::RectTransform& r = o.addRectTransform();
    r.setSizeDelta(size);
    r.setPosition(position);
    r.setLocalScale({scale, scale, 1});
    r.setRotation(engine::Quat::euler(0, 0, angle));
    return r;
  }
  engine::Camera* camera = nullptr;
  engine::ui::Canvas* canvas = nullptr;
  engine::RectTransform* canvasRect = nullptr;
};

void expectNear(Vec2 got, Vec2 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

TEST_F(RectSpaceTest, WorldToCanvasIsTheViewportPointTimesTheCanvasSize) {
  // Derived from the aspect ratio so that the x values in the table hold for whatever screen shape
  // the test runs with.
  const float halfWidth = 5.0f * camera->aspect();
  // A viewport coordinate is (world / half extent + 1) / 2. For x = halfWidth / 2 that is 0.75,
  // times 1280 gives 960; for y = -2.5 it is 0.25, times 720 gives 180. Nothing is clamped: x = 2
  // * halfWidth gives 1.5 and so 1920.
  struct Case {
    Vec3 world;
    Vec2 canvas;
    const char* what;
  } cases[] = {
      {{0, 0, 0}, {640, 360}, "the view's centre"},
      {{0, 5, 3}, {640, 720}, "the top edge, at any depth"},
      {{-halfWidth, -5, 0}, {0, 0}, "the bottom left corner"},
      {{halfWidth / 2, -2.5f, 0}, {960, 180}, "a quarter in"},
      {{2 * halfWidth, 0, 0}, {1920, 360}, "outside the view: past the canvas"},
  };
  for (const Case& c : cases) {
    expectNear(X::worldToCanvas(*canvas, c.world), c.canvas, c.what);
    expectNear(X::worldToCanvas(*canvas, c.world, camera, canvasRect), c.canvas, c.what);
  }
  // Another rectangle scales the same viewport point.
  engine::RectTransform& half = rectAt({0, 0, 0}, {640, 360});
  // The view's centre is (0.5, 0.5) in the viewport, which in 640 by 360 is (320, 180).
  expectNear(X::worldToCanvas(*canvas, {0, 0, 0}, camera, &half), {320, 180}, "a smaller rectangle");
}

TEST_F(RectSpaceTest, AScreenPointInARectanglesLocalSpace) {
  // The local point is the screen point minus the position, turned back by the angle and divided
  // by the scale: (120, 70) - (100, 50) = (20, 20), and scale 2 halves it to (10, 10). After a
  // quarter turn the local x axis points up, so (0, 10) becomes (10, 0).
  struct Case {
    Vec3 position;
    float scale, angle;
    Vec2 screen, local;
    const char* what;
  } cases[] = {
      {{100, 50, 0}, 1, 0, {120, 70}, {20, 20}, "moved"},
      {{100, 50, 0}, 2, 0, {120, 70}, {10, 10}, "scaled"},
      {{0, 0, 0}, 1, 90, {0, 10}, {10, 0}, "turned a quarter"},
      {{0, 0, 0}, 1, 0, {-30, -5}, {-30, -5}, "left of the pivot"},
  };
  // Without a camera (an overlay) screen space is the rectangle's world space.
  for (const Case& c : cases)
    expectNear(X::inverseTransformPoint(rectAt(c.position, {100, 100}, c.scale, c.angle), c.screen, nullptr), c.local,
               c.what);
  // Through the camera: the ray through the screen point meets the rectangle's plane.
  engine::RectTransform& world = rectAt({1, 1, 0}, {4, 4}, 0.5f);
  // This point lies one unit right of the rectangle's centre at (1, 1), and the scale of 0.5 makes
  // that two local units.
  const Vec3 screen = camera->worldToScreenPoint({2, 1, 0});
  expectNear(X::inverseTransformPoint(world, {screen.x, screen.y}, camera), {2, 0}, "a world-space rectangle");
  // A rectangle seen edge on has no point under the screen.
  engine::RectTransform& edgeOn = rectAt({0, 0, 0}, {4, 4});
  // Turned about y, the plane runs along the view direction, so the ray is parallel to it and
  // never meets it.
  edgeOn.setRotation(engine::Quat::euler(0, 90, 0));
  EXPECT_FALSE(X::screenPointToLocalPointInRectangle(edgeOn, {screen.x, screen.y}, camera).has_value());
  expectNear(X::inverseTransformPoint(edgeOn, {screen.x, screen.y}, camera), {0, 0}, "edge on: zero");
}

TEST_F(RectSpaceTest, APointOfOneRectangleInAnother) {
  // The offset between the two positions is (200, 100). Scale 2 on the target halves it to (100,
  // 50), and turning it back by 90 degrees gives (100, -200).
  struct Case {
    Vec3 from, to;
    float toScale, toAngle;
    Vec2 pivot, result;
    const char* what;
  } cases[] = {
      {{300, 200, 0}, {100, 100, 0}, 1, 0, {0.5f, 0.5f}, {200, 100}, "moved"},
      {{300, 200, 0}, {100, 100, 0}, 2, 0, {0.5f, 0.5f}, {100, 50}, "scaled"},
      {{300, 200, 0}, {100, 100, 0}, 1, 90, {0.5f, 0.5f}, {100, -200}, "turned"},
      {{300, 200, 0}, {300, 200, 0}, 1, 0, {0.0f, 1.0f}, {0, 0}, "the same place, any pivot"},
  };
  for (const Case& c : cases) {
    engine::RectTransform& from = rectAt(c.from, {80, 40});
    from.setPivot(c.pivot);
    engine::RectTransform& to = rectAt(c.to, {200, 100}, c.toScale, c.toAngle);
    to.setPivot(c.pivot);
    // A rectangle's local rect is placed around its pivot, so the pivot offsets are zero.
    expectNear(X::pivotOffset(from), {0, 0}, c.what);
    expectNear(X::transformPoint(from, to, nullptr), c.result, c.what);
  }
  // Through a camera: a world-space rectangle's point in another one.
  engine::RectTransform& a = rectAt({2, 1, 0}, {1, 1});
  engine::RectTransform& b = rectAt({1, 1, 0}, {4, 4}, 0.5f);
  // The first rectangle is one world unit to the right of the second, whose scale of 0.5 turns
  // that into 2.
  expectNear(X::transformPoint(a, b, camera), {2, 0}, "world space");
}

}  // namespace
