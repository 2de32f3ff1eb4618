/*
 * Checks that projection, screen rays, viewports, drawing and hit tests agree on one geometry.
 * Tests build a camera through the fixture, then either compare projected points directly or
 * render a frame and read single pixels. With the fixture's 90 degree view on a 600 pixel high
 * screen, one unit covers 30 pixels at depth 10 and 15 at depth 20, and most expected numbers
 * follow from that. Screen y grows upwards, while rows of a rendered shot count from the top, so
 * pixel lookups flip y.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/math/plane.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "tests/engine/render/ui_fixture.h"

namespace uitest {
namespace {

class CameraTest : public UiTest {
 protected:
  // 800 x 600 screen; a camera at `pos` looking along +z with identity rotation.
  Camera& camera(Vec3 pos, bool ortho = false) {
    SceneObject& o = SceneObject::create("Camera");
    o.transform().setPosition(pos);
    Camera& c = o.addComponent<Camera>();
    c.orthographic = ortho;
    c.fieldOfView = 90;  // tan(45 deg) = 1 keeps the hand computation short
    // Half the visible height: 10 units over 600 pixels, so 60 pixels per unit at whatever depth.
    c.orthographicSize = 5;
    // Blue differs from the black left outside a camera's viewport, so a pixel tells a cleared
    // area from an untouched one.
    c.backgroundColor = Color(0, 0, 1, 1);
    return c;
  }
};

TEST_F(CameraTest, WorldToScreenMatchesHandComputedValues) {
  Camera& persp = camera({0, 0, -10});
  Camera& ortho = camera({1, 2, -10}, true);
  struct Case {
    Camera* cam;
    Vec3 world;
    Vec3 screen;
  };
  // Screen z is the distance in front of the camera, not world z. For the third row, depth is 10 +
  // 10 = 20, so -10 units become -150 pixels and x is 400 - 150 = 250.
  const Case cases[] = {
      {&persp, {0, 0, 0}, {400, 300, 10}},
      // Half extents at depth 10: 13.333 wide, 10 high.
      {&persp, {5, 5, 0}, {550, 450, 10}},
      {&persp, {-10, 0, 10}, {250, 300, 20}},
      {&ortho, {1, 2, 0}, {400, 300, 10}},
      {&ortho, {1 + 5 * 4.0f / 3.0f, 7, 3}, {800, 600, 13}},
      {&ortho, {1, -3, 0}, {400, 0, 10}},
  };
  for (const Case& c : cases) {
    const Vec3 s = c.cam->worldToScreenPoint(c.world);
    EXPECT_NEAR(s.x, c.screen.x, 1e-3);
    EXPECT_NEAR(s.y, c.screen.y, 1e-3);
    EXPECT_NEAR(s.z, c.screen.z, 1e-4);
    // The way back needs the depth in s.z, because a perspective pixel alone fixes just a line of
    // world points.
    const Vec3 back = c.cam->screenToWorldPoint(s);
    EXPECT_NEAR(back.x, c.world.x, 1e-4);
    EXPECT_NEAR(back.y, c.world.y, 1e-4);
    EXPECT_NEAR(back.z, c.world.z, 1e-4);
  }
}

TEST_F(CameraTest, RayThroughScreenPointMeetsThePlaneAtTheProjectedPoint) {
  Camera& cam = camera({3, -2, -25});
  // Tilt and narrow view together keep each tested ray heading towards +z, so it meets the z = 0
  // plane from the camera's side and raycast must succeed.
  cam.transform().setEulerAngles({-20, 10, 0});
  cam.fieldOfView = 12;
  const Plane plane(Vec3{0, 0, -1}, 0.0f);
  for (Vec2 p : {Vec2{0, 0}, Vec2{400, 300}, Vec2{799, 1}, Vec2{123.5f, 456.25f}}) {
    const Ray ray = cam.screenPointToRay({p.x, p.y, 0});
    float enter = 0;
    ASSERT_TRUE(plane.raycast(ray, enter));
    const Vec3 hit = ray.getPoint(enter);
    EXPECT_NEAR(hit.z, 0, 1e-4);
    // Closes the loop: pixel to ray, ray to plane point, and that point back to the same pixel.
    const Vec3 s = cam.worldToScreenPoint(hit);
    EXPECT_NEAR(s.x, p.x, 1e-2);
    EXPECT_NEAR(s.y, p.y, 1e-2);
  }
}

TEST_F(CameraTest, ViewportRectLimitsPixelsAndMainNeedsTheTag) {
  Camera& cam = camera({0, 0, -10});
  cam.rect = Rect(0.5f, 0, 0.5f, 1);
  EXPECT_EQ(cam.pixelWidth(), 400);
  EXPECT_EQ(cam.pixelHeight(), 600);
  EXPECT_NEAR(cam.aspect(), 400.0f / 600.0f, 1e-6);
  // The viewport covers x 400 to 800, so a point straight ahead lands at its middle, 600, in
  // whole-screen pixels rather than viewport ones.
  EXPECT_NEAR(cam.worldToScreenPoint({0, 0, 0}).x, 600, 1e-3);
  EXPECT_EQ(Camera::main(), nullptr);
  cam.sceneObject().setTag("MainCamera");
  EXPECT_EQ(Camera::main(), &cam);
  cam.setEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

// A red mesh square near the camera over a green one behind it, a white line, blue clear.
TEST_F(CameraTest, RenderersDrawThroughTheCameraInPainterOrder) {
  camera({0, 0, -10});
  auto quad = [](Color c) {
    auto m = std::make_shared<Mesh>();
    m->vertices = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
    m->colors.assign(4, c);
    m->triangles = {0, 1, 2, 0, 2, 3};
    return m;
  };
  // Listed near first, so only the depth sort puts the far one underneath.
  SceneObject& nearObj = SceneObject::create("Near");
  nearObj.transform().setPosition({0, 0, 0});
  nearObj.addComponent<MeshRenderer>().mesh = quad(Color::red());
  SceneObject& farObj = SceneObject::create("Far");
  farObj.transform().setPosition({0, 0, 10});
  // At depth 20 a half extent of 6 units is 90 pixels, so this square covers x 310 to 490 and y
  // 210 to 390.
  farObj.transform().setLocalScale({6, 6, 1});
  farObj.addComponent<MeshRenderer>().mesh = quad(Color::green());
  auto& line = SceneObject::create("Line").addComponent<LineRenderer>();
  line.positions = {{-5, -3, 0}, {5, -3, 0}};  // y = 210 on screen
  line.startWidth = line.endWidth = 0.2f;  // 6 pixels at depth 10

  auto shot = renderCanvases(800, 600);
  ASSERT_TRUE(shot);
  auto at = [&](int x, int yUp) { return shot->pixel(x, 599 - yUp); };
  // The red square spans 60 pixels around the centre at depth 10.
  EXPECT_EQ(at(400, 300), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(at(400 + 40, 300), (Color32{0, 255, 0, 255}));  // the far square, 6 x 2 units at depth 20
  EXPECT_EQ(at(5, 590), (Color32{0, 0, 255, 255}));
  EXPECT_EQ(at(400, 300 - 90), (Color32{255, 255, 255, 255}));
  // 240 is below the red square, which ends at 270, and still inside the green one, which ends at
  // 210.
  EXPECT_EQ(at(400, 300 - 60), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(at(400, 300 - 96), (Color32{0, 0, 255, 255}));  // below the far square and the line
}

TEST_F(CameraTest, TrianglesBehindTheCameraAreDropped) {
  camera({0, 0, -10});
  auto m = std::make_shared<Mesh>();
  // Two corners lie 10 units behind the camera and one 15 in front. The part in front crosses the
  // view, for instance at x = 0 and depth 2.5, so clipping it would leave red pixels; none shows
  // that the whole triangle goes.
  m->vertices = {{-100, -100, -20}, {-100, 100, -20}, {100, 0, 5}};
  m->colors.assign(3, Color::red());
  m->triangles = {0, 1, 2};
  SceneObject::create("Behind").addComponent<MeshRenderer>().mesh = m;
  auto shot = renderCanvases(80, 60);
  ASSERT_TRUE(shot);
  int red = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 80; ++x) red += shot->pixel(x, y).r > 0;
  EXPECT_EQ(red, 0);
}

TEST_F(CameraTest, WorldCanvasIsProjectedAndCameraCanvasUsesTheViewport) {
  Camera& cam = camera({0, 0, -10});
  // The left half of the screen: its centre is (200, 300), and the scale stays 30 pixels per unit
  // at depth 10 because the height is unchanged.
  cam.rect = Rect(0, 0, 0.5f, 1);
  SceneObject& world = canvas("World");
  Canvas& wc = *world.getComponent<Canvas>();
  wc.renderMode = CanvasRenderMode::World;
  wc.worldCamera = &cam;
  RectTransform& wrt = *rectOf(world);
  wrt.setSizeDelta({2, 2});
  wrt.setPosition({0, 0, 0});
  world.addComponent<Image>().color = Color::red();
  SceneObject& camSpace = canvas("CamSpace");
  Canvas& cc = *camSpace.getComponent<Canvas>();
  cc.renderMode = CanvasRenderMode::CameraSpace;
  cc.worldCamera = &cam;
  SceneObject& stripe = rect(camSpace, "Stripe", {0, 0}, {20, 2000});
  RectTransform& srt = *rectOf(stripe);
  // Anchors and pivot on the left edge make the stripe start at the viewport's border and reach 20
  // pixels in; its height of 2000 more than covers the 600 pixels.
  srt.setAnchorMin({0, 0.5f});
  srt.setAnchorMax({0, 0.5f});
  srt.setPivot({0, 0.5f});
  stripe.addComponent<Image>().color = Color::green();

  auto shot = renderCanvases(800, 600);
  ASSERT_TRUE(shot);
  auto at = [&](int x, int yUp) { return shot->pixel(x, 599 - yUp); };
  // Viewport 400 x 600: the 2-unit square at depth 10 is 60 pixels around (200, 300).
  EXPECT_EQ(at(200, 300), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(at(200 + 40, 300), (Color32{0, 0, 255, 255}));
  EXPECT_EQ(at(10, 300), (Color32{0, 255, 0, 255}));  // left edge of the camera's area
  EXPECT_EQ(at(600, 300), (Color32{0, 0, 0, 255}));   // outside the camera: nothing drawn
}

TEST_F(CameraTest, WorldCanvasGraphicsAreHitThroughTheCamera) {
  Camera& cam = camera({0, 0, -10});
  SceneObject& world = canvas("World");
  Canvas& wc = *world.getComponent<Canvas>();
  wc.renderMode = CanvasRenderMode::World;
  wc.worldCamera = &cam;
  RectTransform& wrt = *rectOf(world);
  wrt.setSizeDelta({20, 20});
  wrt.setPosition({0, 0, 0});
  SceneObject& button = rect(world, "Button", {3, 0}, {2, 2});  // world x 2..4, 60 pixels wide
  auto& image = button.addComponent<Image>();
  // No frame is rendered in this test, so the canvases are updated by hand before the hit tests.
  Canvas::forceUpdateCanvases();
  // World x 3 at depth 10 is 400 + 3 * 30 = 490, and the button spans 460 to 520.
  EXPECT_TRUE(image.hitTest({490, 300}));   // world x 3
  EXPECT_FALSE(image.hitTest({400, 300}));  // world x 0
  EXPECT_FALSE(image.hitTest({3, 0}));      // the world point itself is no screen point
}

}  // namespace
}  // namespace uitest
