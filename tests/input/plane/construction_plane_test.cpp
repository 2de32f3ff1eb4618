/*
 * Checks the grid arithmetic of ConstructionPlane and its conversions between screen and plane
 * positions. The functions under test are static, so the grid tests first bring a plane component
 * to life with the grid size they need and then call the class without naming that object. The
 * conversion tests need no plane object: they pass a camera, go from pixels to the plane and back,
 * and compare with hand-computed points.
 */
#include <gtest/gtest.h>

#include "engine/base/exceptions.h"
#include "input/plane/construction_plane.h"
#include "tests/input/input_fixture.h"

namespace inputtest {
namespace {

using namespace Vt::GameSDK::Cursor;
using engine::Vec2;
using engine::Vec3;

class ConstructionPlaneTest : public InputTest {
 protected:
  // The object stays inactive until _gridSize is set, so the component first becomes active with
  // the size the test asked for.
  ConstructionPlane& plane(float grid) {
    engine::SceneObject& o = engine::SceneObject::create("Plane");
    o.setActive(false);
    auto& p = o.addComponent<ConstructionPlane>();
    p._gridSize = grid;
    o.setActive(true);
    return p;
  }
};

TEST_F(ConstructionPlaneTest, GridRoundingTiesToEven) {
  plane(1.0f);
  struct Case {
    float in, ceil, floor, round;
  };
  // Exact halves go to the even neighbour: 2.5 falls to 2 but 3.5 rises to 4. EXPECT_FLOAT_EQ
  // takes -0 and 0 as equal, so the sign of a zero is not tested.
  const Case cases[] = {{2.5f, 3, 2, 2}, {3.5f, 4, 3, 4}, {-0.5f, -0.0f, -1, -0.0f}, {-1.5f, -1, -2, -2},
                        {0.2f, 1, 0, 0}, {4.0f, 4, 4, 4}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(ConstructionPlane::CeilToGrid(c.in), c.ceil) << c.in;
    EXPECT_FLOAT_EQ(ConstructionPlane::FloorToGrid(c.in), c.floor) << c.in;
    EXPECT_FLOAT_EQ(ConstructionPlane::RoundToGrid(c.in), c.round) << c.in;
  }
}

TEST_F(ConstructionPlaneTest, HalfUnitGridAlignsBothCoordinates) {
  plane(0.5f);
  // On a 0.5 grid these are 0.52 and 1.48 steps; both round to one step, one from below and one
  // from above.
  EXPECT_EQ(ConstructionPlane::AlignToGrid({0.26f, 0.74f}), (Vec2{0.5f, 0.5f}));
  EXPECT_FLOAT_EQ(ConstructionPlane::RoundToGrid(0.75f), 1.0f);  // 1.5 steps: even is 2
  EXPECT_FLOAT_EQ(ConstructionPlane::RoundToGrid(0.25f), 0.0f);  // 0.5 steps: even is 0
}

TEST_F(ConstructionPlaneTest, GridSizeReachesThePlaneRenderersMaterial) {
  engine::SceneObject& o = engine::SceneObject::create("Plane");
  o.setActive(false);
  engine::SceneObject& child = engine::SceneObject::create("Grid", &o.transform());
  auto& grid = child.addComponent<engine::GridRenderer>();
  // The renderer sits on a child object, so the plane has to look below itself and write the grid
  // size under this property name.
  grid.spacingProperty = ConstructionPlane::kGridSizeProperty;
  o.addComponent<ConstructionPlane>()._gridSize = 0.25f;
  o.setActive(true);
  ASSERT_TRUE(grid.sharedMaterial);
  EXPECT_FLOAT_EQ(grid.sharedMaterial->getFloat(ConstructionPlane::kGridSizeProperty), 0.25f);
  EXPECT_FLOAT_EQ(grid.effectiveSpacing(), 0.25f);
  EXPECT_FLOAT_EQ(ConstructionPlane::GridSize(), 0.25f);
}

TEST_F(ConstructionPlaneTest, ScreenToPlaneAndBackTable) {
  engine::Camera& straight = camera({2, 1}, 10, 90);
  engine::Camera& tilted = camera({0, -5}, 30, 12);
  // The tilt makes the depth differ across the screen, so a conversion that assumed one fixed
  // distance would fail here.
  tilted.transform().setEulerAngles({-15, 0, 0});
  for (engine::Camera* cam : {&straight, &tilted})
    for (Vec2 s : {Vec2{400, 300}, Vec2{0, 0}, Vec2{800, 600}, Vec2{123.25f, 456.5f}}) {
      Vec2 p;
      ASSERT_TRUE(ConstructionPlane::ScreenToPlanePosition(cam, {s.x, s.y, 0}, p));
      const Vec3 back = ConstructionPlane::PlaneToScreenPosition(cam, p);
      EXPECT_NEAR(back.x, s.x, 1e-2);  // pixels; the plane points themselves below
      EXPECT_NEAR(back.y, s.y, 1e-2);
      Vec2 again;
      // This time z holds the depth instead of 0, and the plane point must not change because of
      // it.
      ASSERT_TRUE(ConstructionPlane::ScreenToPlanePosition(cam, back, again));
      EXPECT_NEAR(again.x, p.x, 1e-4);
      EXPECT_NEAR(again.y, p.y, 1e-4);
    }
  // Hand-computed for the straight camera: half extents 13.333 x 10 at distance 10.
  Vec2 p;
  ASSERT_TRUE(ConstructionPlane::ScreenToPlanePosition(&straight, {400, 300, 0}, p));
  EXPECT_NEAR(p.x, 2, 1e-4);
  EXPECT_NEAR(p.y, 1, 1e-4);
  ASSERT_TRUE(ConstructionPlane::ScreenToPlanePosition(&straight, {800, 600, 0}, p));
  EXPECT_NEAR(p.x, 2 + 40.0f / 3.0f, 1e-4);
  EXPECT_NEAR(p.y, 11, 1e-4);
  // The point lies 5 above the camera's centre, half of the half extent 10, so it appears 150
  // pixels above the middle: 300 + 150 = 450. The returned z is the distance to the camera.
  const Vec3 s = ConstructionPlane::PlaneToScreenPosition(&straight, {2, 6});
  EXPECT_NEAR(s.x, 400, 1e-3);
  EXPECT_NEAR(s.y, 450, 1e-3);
  EXPECT_NEAR(s.z, 10, 1e-4);
}

TEST_F(ConstructionPlaneTest, RaysParallelToOrAwayFromThePlaneMiss) {
  engine::Camera& parallel = camera({0, 0}, 10, 10);
  parallel.transform().setEulerAngles({-90, 0, 0});  // looks up along +y
  engine::Camera& away = camera({0, 0}, 10, 10);
  away.transform().setEulerAngles({0, 180, 0});
  for (engine::Camera* cam : {&parallel, &away}) {
    // The non-zero start value shows that a miss overwrites the output with zero.
    Vec2 p{7, 7};
    EXPECT_FALSE(ConstructionPlane::ScreenToPlanePosition(cam, {400, 300, 0}, p));
    EXPECT_EQ(p, (Vec2{0, 0}));
  }
  Vec2 p;
  EXPECT_THROW((void)ConstructionPlane::ScreenToPlanePosition(nullptr, {0, 0, 0}, p), engine::ArgumentNullError);
}

}  // namespace
}  // namespace inputtest
