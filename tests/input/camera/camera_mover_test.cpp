/*
 * Checks how a camera mover keeps its view on the construction plane: dolly, distance limits,
 * region clamping, zooming to a point, and the components that feed it. Each test calls `mover()`
 * with the region it needs, which puts the mover on the services object and the camera on a child.
 * Input goes to the mover directly or through a component, and the result is read from the mover,
 * the camera's transform, or the plane point under a screen position. Region and camera position
 * are refreshed by the frame step, so tests step first or call the update methods themselves.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/scene/instantiate.h"
#include "input/camera/camera_distance_object_scaler.h"
#include "input/camera/camera_movement.h"
#include "input/camera/camera_mover.h"
#include "input/camera/camera_settings.h"
#include "input/camera/test_camera_dolly.h"
#include "input/plane/construction_plane.h"
#include "tests/input/input_fixture.h"

namespace inputtest {
namespace {

using Vt::GameSDK::CameraMovement2D::CameraDistanceObjectScaler;
using Vt::GameSDK::CameraMovement2D::CameraMovement;
using Vt::GameSDK::CameraMovement2D::CameraMover;
using Vt::GameSDK::Cursor::ConstructionPlane;
using engine::Rect;
using engine::Vec2;
using engine::Vec3;

float dist(Vec3 a, Vec3 b) { return (a - b).magnitude(); }

class CameraMoverTest : public InputTest {
 protected:
  // A mover on the services object with its camera on a child looking along +z.
  CameraMover& mover(Rect region = Rect(-50, -28, 100, 56)) {
    engine::SceneObject& camObj = engine::SceneObject::create("ViewCamera", &services->transform());
    view = &camObj.addComponent<engine::Camera>();
    CameraMover& m = services->addComponent<CameraMover>();
    m._viewCamera = view;
    m.setPredefinedCameraRegion(region);
    return m;
  }
  engine::Camera* view = nullptr;
};

TEST_F(CameraMoverTest, DollyNarrowsTheViewAndMovesTheCameraAway) {
  // The distance grows so that the visible height on the plane stays the same. At dolly 0.5 the
  // angle is halfway between 12 and 2 degrees, so 7, and the distance is 50 * tan(6) / tan(3.5) =
  // 85.92.
  struct Case {
    float dolly, fov, distance;
  };
  // With a view of 12 degrees at 50 units, full dolly (2 degrees) keeps the height at about 301.
  const Case cases[] = {{0, 12, 50}, {1, 2, 301.07f}, {1.5f, 2, 301.07f}, {-1, 12, 50}, {0.5f, 7, 85.92f}};
  CameraMover& m = mover();
  // Takes the region clamp out of play, so the centre stays at (3, 4) while the distance changes.
  m.limitCameraMovement = false;
  m.setCameraCenterOnPlane({3, 4});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dolly);
    m.setDollyValue(c.dolly + 0.25f);  // a different value first, so the case itself is a change
    m.setDollyValue(c.dolly);
    // The mover returns the value it was given, even 1.5 or -1. Only the angle and the distance
    // stop at the ends of the range.
    EXPECT_EQ(m.DollyValue(), c.dolly);
    EXPECT_NEAR(m.viewFieldOfView(), c.fov, 1e-4f);
    EXPECT_NEAR(view->fieldOfView, c.fov, 1e-4f);
    const Vec3 p = view->transform().position();
    EXPECT_NEAR(dist(p, {3, 4, 0}), c.distance, 0.01f);
    // Going forward from the camera by the distance must land on the centre, which checks the
    // direction as well as the length.
    EXPECT_NEAR(dist(p + view->transform().forward() * c.distance, {3, 4, 0}), 0, 0.01f);
  }
}

TEST_F(CameraMoverTest, TestDollyComponentDrivesTheMoverEveryFrame) {
  CameraMover& m = mover();
  engine::SceneObject& tester = engine::SceneObject::create("Dolly", &services->transform());
  // Inactive until `dollyValue` is set, so the component starts with 1. It is not given a mover;
  // it has to find the one on the services object.
  tester.setActive(false);
  auto& dolly = tester.addComponent<Vt::Essentials::TestCameraDolly>();
  dolly.dollyValue = 1;
  tester.setActive(true);
  step(3);
  EXPECT_EQ(dolly.cameraMover(), &m);
  EXPECT_EQ(m.DollyValue(), 1);
  EXPECT_NEAR(dist(view->transform().position(), Vec3{m.CameraCenterOnPlane().x, m.CameraCenterOnPlane().y, 0}),
              301.07f, 0.01f);
  dolly.dollyValue = 0;
  step(1);
  EXPECT_NEAR(view->transform().position().z, -50, 0.01f);
}

TEST_F(CameraMoverTest, DistanceLimitsClampZoomsAndNewLimits) {
  engine::Screen::setSize(1920, 1080);
  CameraMover& m = mover();
  m.setCameraDistance(50);
  // A positive zoom moves the camera away: 4 * 0.3530 = 1.412 is added to 50.
  m.ZoomCenter(40);  // worked example: ZoomCamera(4) at speed 0.3530
  EXPECT_NEAR(m.CameraDistance(), 51.412f, 1e-3);
  m.ZoomCenter(100000);
  EXPECT_EQ(m.CameraDistance(), 100);
  m.ZoomCenter(-100000);
  EXPECT_EQ(m.CameraDistance(), 15);
  // The camera stands at the old minimum of 15, so raising the limit to 20 must move it at once,
  // without another zoom. Lowering the maximum below does the same from 80 to 60.
  m.setMinDistanceFromPlane(20);
  EXPECT_EQ(m.CameraDistance(), 20);
  m.setCameraDistance(80);
  m.setMaxDistanceFromPlane(60);
  EXPECT_EQ(m.CameraDistance(), 60);
  m.setMinDistanceFromPlane(30);
  EXPECT_EQ(m.CameraDistance(), 60) << "inside the new limits: unchanged";
}

TEST_F(CameraMoverTest, EffectiveRegionShrinksByTheVisibleAreaAndClampsPans) {
  // 800 x 600 at 12 degrees and 50 units: visible height 10.51, width 14.01.
  CameraMover& m = mover(Rect(-50, -28, 100, 56));
  m.setCameraDistance(50);
  // No frame runs in this test, so the position and then the region are updated by hand.
  m.RecalculateCameraPosition();
  m.UpdateCameraRegion();
  const float h = 2 * std::tan(6 * 3.14159265f / 180) * 50, w = h * 800 / 600;
  const Rect r = m.EffectiveCameraRegion();
  // The centre may only go where the view still fits the region: 100 - 14.01 = 85.99 wide and 56 -
  // 10.51 = 45.49 high, around the same middle.
  EXPECT_NEAR(r.width, 100 - w, 1e-2);
  EXPECT_NEAR(r.height, 56 - h, 1e-2);
  EXPECT_NEAR(r.center().x, 0, 1e-3);
  EXPECT_NEAR(r.center().y, 0, 1e-3);

  Vec2 actual;
  // `actual` returns the movement that was really made. Of the 1000 asked for, about 43 remain,
  // half of the effective width.
  m.PanCamera({1000, 0}, actual);
  EXPECT_NEAR(actual.x, r.xMax(), 1e-3);
  EXPECT_NEAR(m.CameraCenterOnPlane().x, r.xMax(), 1e-3);
  m.PanCamera({5, 0}, actual);  // against the edge
  EXPECT_EQ(actual, (Vec2{0, 0}));
  m.limitCameraMovement = false;
  m.PanCamera({5, 7}, actual);
  EXPECT_EQ(actual, (Vec2{5, 7}));
}

TEST_F(CameraMoverTest, AViewWiderThanTheRegionPinsTheCentre) {
  // The region is 8 wide and the view about 14, so no horizontal movement fits. The width becomes
  // 0, not negative, and x is held at the region's middle, 10 + 8 / 2 = 14.
  CameraMover& m = mover(Rect(10, 0, 8, 100));
  m.setCameraDistance(50);
  m.RecalculateCameraPosition();
  step(1);  // the per-frame step updates the region and clamps
  EXPECT_EQ(m.EffectiveCameraRegion().width, 0);
  EXPECT_NEAR(m.CameraCenterOnPlane().x, 14, 1e-4);
  Vec2 actual;
  m.PanCamera({3, 0}, actual);
  EXPECT_NEAR(actual.x, 0, 1e-6);
}

TEST_F(CameraMoverTest, ZoomToAScreenPointKeepsItsPlanePointUnderIt) {
  // The region is large enough that the clamp never shifts the centre, which would move the point
  // away from under the pointer.
  CameraMover& m = mover(Rect(-500, -500, 1000, 1000));
  m.setCameraDistance(50);
  step(1);
  for (Vec2 s : {Vec2{600, 450}, Vec2{100, 80}}) {
    for (float zoom : {30.0f, -20.0f}) {
      Vec2 before, after;
      ASSERT_TRUE(ConstructionPlane::ScreenToPlanePosition(view, {s.x, s.y, 0}, before));
      m.ZoomToSSPosition(zoom, s);
      ASSERT_TRUE(ConstructionPlane::ScreenToPlanePosition(view, {s.x, s.y, 0}, after));
      EXPECT_NEAR(after.x, before.x, 1e-3);
      EXPECT_NEAR(after.y, before.y, 1e-3);
    }
  }
  // Guards against a zoom that does nothing, which would pass all the checks above.
  EXPECT_NE(m.CameraDistance(), 50);
}

TEST_F(CameraMoverTest, LevelSettingsSetRegionAndLimitsThenRecentre) {
  // Starts with an empty region and a distance above the coming limit, so that both must come from
  // the level settings.
  CameraMover& m = mover(Rect());
  m.setCameraDistance(90);
  engine::SceneObject& o = engine::SceneObject::create("Level", &services->transform());
  o.setActive(false);
  auto& settings = o.addComponent<CameraSettings>();
  settings._maxDistanceFromPlane = 70;
  settings._cameraRectSize = {40, 20};
  settings._cameraRectPosition = {100, 50};
  o.setActive(true);
  step(2);
  EXPECT_EQ(settings.getCameraMover(), &m);
  // `_cameraRectPosition` is the middle of the region and not its corner: 100 - 40 / 2 = 80 and 50
  // - 20 / 2 = 40.
  EXPECT_EQ(m.PredefinedCameraRegion(), Rect(80, 40, 40, 20));
  EXPECT_EQ(m.CameraDistance(), 70);
  EXPECT_NEAR(m.CameraCenterOnPlane().x, 100, 1e-4);
  EXPECT_NEAR(m.CameraCenterOnPlane().y, 50, 1e-4);
}

TEST_F(CameraMoverTest, DragKeepsThePlanePointUnderThePointerAndZeroInputIsIgnored) {
  CameraMover& m = mover(Rect(-500, -500, 1000, 1000));
  m.setCameraDistance(50);
  auto& movement = services->addComponent<CameraMovement>();
  step(2);
  ASSERT_EQ(movement.getCameraMover(), &m);
  Vec2 grabbed;
  ASSERT_TRUE(ConstructionPlane::ScreenToPlanePosition(view, {500, 400, 0}, grabbed));
  // The pointer moved from (500, 400) to (450, 380): the delegator passes the negated movement.
  movement.PanCamera({450, 380}, Vec2{500, 400} - Vec2{450, 380});
  Vec2 now;
  ASSERT_TRUE(ConstructionPlane::ScreenToPlanePosition(view, {450, 380, 0}, now));
  EXPECT_NEAR(now.x, grabbed.x, 1e-3);
  EXPECT_NEAR(now.y, grabbed.y, 1e-3);
  // Taken after the drag. A zero pan and a zero zoom must leave centre and distance exactly equal,
  // so these checks have no tolerance.
  const Vec2 centre = m.CameraCenterOnPlane();
  movement.PanCamera({450, 380}, {0, 0});
  movement.ZoomCamera(0);
  EXPECT_EQ(m.CameraCenterOnPlane(), centre);
  EXPECT_EQ(m.CameraDistance(), 50);
}

TEST_F(CameraMoverTest, ObjectScalerFollowsTheDistance) {
  CameraDistanceObjectScaler probe;
  EXPECT_NEAR(probe.scaleFactor(15, 15, 100), 1, 1e-5);
  // The expected factors lie on a line from 1 at distance 15 to 2.5 at 83: 1 + 1.5 * 35 / 68 =
  // 1.772 at 50. From 83 to 100 the factor stays at 2.5.
  EXPECT_NEAR(probe.scaleFactor(50, 15, 100), 1.772f, 1e-3);
  EXPECT_NEAR(probe.scaleFactor(83, 15, 100), 2.5f, 1e-4);
  EXPECT_NEAR(probe.scaleFactor(100, 15, 100), 2.5f, 1e-4);

  CameraMover& m = mover(Rect(-500, -500, 1000, 1000));
  m.setCameraDistance(50);
  auto& movement = services->addComponent<CameraMovement>();
  engine::SceneObject& marker = engine::SceneObject::create("Marker", &services->transform());
  // Set before the scaler is added, because the factor multiplies the object's own scale instead
  // of replacing it.
  marker.transform().setLocalScale({2, 2, 2});
  marker.setActive(false);
  marker.addComponent<CameraDistanceObjectScaler>();
  marker.setActive(true);
  step(3);
  EXPECT_NEAR(marker.transform().localScale().x, 2 * 1.772f, 1e-3);
  // Runs into the minimum distance, where the factor is 1. A return to exactly 2 also shows that
  // the factors do not pile up from frame to frame.
  movement.ZoomCamera(-100000);
  step(3);
  EXPECT_NEAR(marker.transform().localScale().x, 2, 1e-4);
  engine::destroyImmediate(marker);
}

}  // namespace
}  // namespace inputtest
