/*
 * Checks eased camera moves and zooms, the damping step, and camera positions placed in a level.
 * `MoveToPoint` and `Zoom` leave a pending entry for their mover, which later frames carry on
 * while the layer condition holds; the entry and its frame-rate request go away when the target is
 * reached, the player takes over, or the component is disabled. The fixture builds mover, camera,
 * pan and the "Demo" layer, and switches the layer on before a test begins. Tests compare
 * frame-rate requests with `baseRequests` and not with zero.
 */
#include <gtest/gtest.h>

#include "core/app/frame_rate_controller.h"
#include "framework/states/layer_definition.h"
#include "input/camera/camera_mover.h"
#include "input/camera/camera_position.h"
#include "input/camera/smooth_camera_pan.h"
#include "input/camera/smooth_damp.h"
#include "tests/input/input_fixture.h"

namespace inputtest {
namespace {

using Vt::Essentials::FrameRateController;
using Vt::GameSDK::CameraMovement2D::CameraMover;
using engine::Rect;
using engine::Vec2;

class SmoothPanTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    frameRate = &engine::SceneObject::create("FrameRate").addComponent<FrameRateController>();
    engine::SceneObject& camObj = engine::SceneObject::create("ViewCamera", &services->transform());
    view = &camObj.addComponent<engine::Camera>();
    mover = &services->addComponent<CameraMover>();
    mover->_viewCamera = view;
    mover->setPredefinedCameraRegion(Rect(-500, -500, 1000, 1000));
    pan = &services->addComponent<SmoothCameraPan>();
    // Moves advance only while the layer "Demo" is in state "On". The definition below starts it
    // in "Off", so `SetUp` has to switch it before the tests can pan.
    pan->activeCondition = "Demo:On";
    Vt::Essentials::LayerDefinitionSettings demo;
    demo.layer = "Demo";
    demo.state = "Off";
    stateManager->layerDefinitions = {Vt::Essentials::LayerDefinition(demo)};
    step(2);
    setLayer("On");
    // Read last, so requests already held after the set-up are not counted as those of a pan.
    baseRequests = frameRate->requestCounter();
  }
  // Runs one frame after the change, so the new state has been taken up when the method returns.
  void setLayer(const std::string& state) {
    stateManager->set("Demo", state);
    step(1);
  }
  FrameRateController* frameRate = nullptr;
  engine::Camera* view = nullptr;
  CameraMover* mover = nullptr;
  SmoothCameraPan* pan = nullptr;
  int baseRequests = 0;
};

TEST_F(SmoothPanTest, ZeroTimeMovesAtOnceWithoutARoutine) {
  pan->MoveToPoint(*mover, {3, 4}, 0, false);
  EXPECT_EQ(mover->CameraCenterOnPlane(), (Vec2{3, 4}));
  // A time of 0 is carried out within the call, so there is no entry and no request for a high
  // frame rate that would have to be ended later.
  EXPECT_EQ(pan->containerCount(), 0u);
  EXPECT_EQ(frameRate->requestCounter(), baseRequests);
  pan->Zoom(*mover, 30, 0);
  EXPECT_EQ(mover->CameraDistance(), 30);
}

TEST_F(SmoothPanTest, MoveEasesAndEndsWithinATenthWithoutJumping) {
  pan->MoveToPoint(*mover, {10, 0}, 0.2f, false);
  // The request begins with the call itself, before the first frame of the move, and must be back
  // at the base value once the move is over.
  EXPECT_EQ(frameRate->requestCounter(), baseRequests + 1);
  step(1);
  EXPECT_TRUE(mover->ExternallyControlled);
  int frames = 0;
  while (pan->pendingFor(*mover) && frames < 600) {
    step(1);
    ++frames;
  }
  ASSERT_LT(frames, 600);
  const Vec2 c = mover->CameraCenterOnPlane();
  EXPECT_LT((c - Vec2{10, 0}).magnitude(), 0.1f);
  // The move stops where the easing has brought it, less than 0.1 from the target. Code that needs
  // the exact point must use a time of 0.
  EXPECT_GT((c - Vec2{10, 0}).magnitude(), 0.0f) << "not snapped onto the target";
  EXPECT_EQ(frameRate->requestCounter(), baseRequests);
}

TEST_F(SmoothPanTest, RetargetingKeepsOneRoutineAndCancellingAMoveKeepsTheZoom) {
  pan->MoveToPoint(*mover, {50, 0}, 1.0f, false);
  pan->Zoom(*mover, 80, 1.0f);
  step(3);
  // A new target replaces time and velocity within the entry that is already there. Starting from
  // velocity 0 keeps the old speed towards +50 from carrying over into the move to -50.
  pan->MoveToPoint(*mover, {-50, 0}, 0.2f, false);
  ASSERT_NE(pan->pendingFor(*mover), nullptr);
  EXPECT_EQ(pan->pendingFor(*mover)->time, 0.2f);
  EXPECT_EQ(pan->pendingFor(*mover)->velocity, (Vec2{0, 0}));
  EXPECT_EQ(pan->containerCount(), 1u);
  // Move and zoom share one entry for the mover, so cancelling the move must not remove the entry
  // while the zoom still needs it.
  pan->MoveToPoint(*mover, {7, 7}, 0, false);  // cancels the move
  const float d = mover->CameraDistance();
  step(2);
  EXPECT_EQ(mover->CameraCenterOnPlane(), (Vec2{7, 7}));
  EXPECT_GT(mover->CameraDistance(), d) << "the zoom goes on";
}

TEST_F(SmoothPanTest, PlayerPanTakesOverAndPausedMovesWait) {
  pan->MoveToPoint(*mover, {100, 0}, 0.5f, false);
  step(3);
  Vec2 actual;
  // Pans through the mover, as player input does, and not through `pan`. The running move has to
  // notice this in the next frame and give up without moving the centre again.
  mover->PanCamera({0, 1}, actual);
  const Vec2 c = mover->CameraCenterOnPlane();
  step(1);
  EXPECT_EQ(pan->pendingFor(*mover), nullptr);
  EXPECT_EQ(mover->CameraCenterOnPlane(), c);

  pan->MoveToPoint(*mover, {-100, 0}, 0.5f, false);
  // Losing the condition only pauses the move. The entry stays, the centre stands still for ten
  // frames, and the move towards -100 goes on once the layer is back on.
  setLayer("Off");
  const Vec2 held = mover->CameraCenterOnPlane();
  step(10);
  EXPECT_EQ(mover->CameraCenterOnPlane(), held);
  EXPECT_NE(pan->pendingFor(*mover), nullptr);
  setLayer("On");
  step(2);
  EXPECT_LT(mover->CameraCenterOnPlane().x, held.x);
}

TEST_F(SmoothPanTest, ZoomBeyondTheLimitsEndsAtTheLimit) {
  // The mover stops at 100, so the target of 500 is out of reach. The zoom must end there, or its
  // entry and its frame-rate request would stay forever.
  pan->Zoom(*mover, 500, 0.1f);
  step(300);
  EXPECT_EQ(pan->pendingFor(*mover), nullptr);
  EXPECT_NEAR(mover->CameraDistance(), 100, 0.01f);
  EXPECT_EQ(frameRate->requestCounter(), baseRequests);
}

TEST_F(SmoothPanTest, DisablingStopsEverythingAndEndsTheRequests) {
  CameraMover& second = services->addComponent<CameraMover>();
  pan->MoveToPoint(*mover, {100, 0}, 1, false);
  pan->Zoom(second, 90, 1);
  // Each mover has its own entry and its own request, so disabling must end both.
  EXPECT_EQ(frameRate->requestCounter(), baseRequests + 2);
  pan->setEnabled(false);
  EXPECT_EQ(pan->containerCount(), 0u);
  EXPECT_EQ(frameRate->requestCounter(), baseRequests);
}

TEST(SmoothDamp, NeverOvershoots) {
  float v = 0;
  float x = 0;
  for (int i = 0; i < 200; ++i) {
    x = Vt::GameSDK::CameraMovement2D::smoothDampStep(x, 1, v, 0.05f, INFINITY, 0.1f);
    EXPECT_LE(x, 1.0f);
  }
  // Compared exactly: the value must arrive at the target and not just come close to it.
  EXPECT_EQ(x, 1.0f);
}

class CameraPositionTest : public SmoothPanTest {};

TEST_F(CameraPositionTest, WideScreensLookFromFartherAway) {
  // 2560 / 1080 = 2.370 is wider than 7 / 3 = 2.333, so the distance grows by their ratio: 20 *
  // 2.370 / 2.333 = 20.32. At 16:9 the screen is narrower than that and 20 is returned unchanged.
  EXPECT_NEAR(CameraPosition::distanceForAspect(20, 2560.0f / 1080.0f, 7.0f / 3.0f), 20.32f, 0.01f);
  EXPECT_EQ(CameraPosition::distanceForAspect(20, 1920.0f / 1080.0f, 7.0f / 3.0f), 20);
}

TEST_F(CameraPositionTest, LevelStartJumpsToIndexZeroAndScriptsPanToOthers) {
  // Creates a camera position with its object inactive, so index and distance are set before the
  // component wakes.
  auto place = [&](int idx, Vec2 at, float distance) {
    engine::SceneObject& o = engine::SceneObject::create("View" + std::to_string(idx), &services->transform());
    o.transform().setPosition({at.x, at.y, 0});
    o.setActive(false);
    auto& p = o.addComponent<CameraPosition>();
    p._idx = idx;
    p._cameraDistance = distance;
    o.setActive(true);
  };
  // Index 1 is created first, so a jump to the other one shows that the index decides and not the
  // order of creation.
  place(1, {30, 0}, 40);
  place(0, {-20, 5}, 25);
  step(2);
  engine::SceneObject& o = engine::SceneObject::create("Mover", &services->transform());
  o.setActive(false);
  auto& move = o.addComponent<MoveCameraToCameraPosition>();
  o.setActive(true);
  step(2);
  ASSERT_EQ(move.cameraPositions().size(), 2u);
  EXPECT_EQ(mover->CameraCenterOnPlane(), (Vec2{-20, 5}));
  EXPECT_EQ(mover->CameraDistance(), 25);
  move.PanToPosition(7);  // none: nothing
  EXPECT_EQ(pan->containerCount(), 0u);
  move.PanToPosition(1);
  step(120);
  // The wider tolerance for x follows from the move, which may end up to 0.1 short of its target.
  EXPECT_NEAR(mover->CameraCenterOnPlane().x, 30, 0.1f);
  EXPECT_NEAR(mover->CameraDistance(), 40, 0.01f);
}

TEST_F(CameraPositionTest, PanTargetBringsAWaypointOntoTheViewportBorder) {
  // Looking straight at the plane from 10 units with 90 degrees: 13.33 x 10 half extents.
  view->transform().setPosition({0, 0, -10});
  // 90 degrees at 10 units gives a half height of 10 * tan(45) = 10 and, at 4:3, a half width of
  // 13.33.
  view->fieldOfView = 90;
  const Rect border = Rect::minMax(0.1f, 0.1f, 0.9f, 0.9f);
  engine::Vec3 out;
  const engine::Vec3 world = view->viewportToWorldPoint({1.2f, 0.5f, 10});
  ASSERT_TRUE(CameraUtils::GetMovePositionPSToFitWorldPositionWithinViewportBorder(*view, world, border, out));
  // The point lies at 1.2 in the viewport, 0.3 beyond the border at 0.9. The view's middle has to
  // move by the same 0.3, from 0.5 to 0.8, and the result is given in screen pixels.
  const engine::Vec3 expected = view->viewportToScreenPoint({0.8f, 0.5f, 0});
  EXPECT_NEAR(out.x, expected.x, 1e-2);
  EXPECT_NEAR(out.y, expected.y, 1e-2);
  // A point at (0.5, 0.6) is already inside the border, so the method returns false and no move is
  // needed.
  EXPECT_FALSE(CameraUtils::GetMovePositionPSToFitWorldPositionWithinViewportBorder(
      *view, view->viewportToWorldPoint({0.5f, 0.6f, 10}), border, out));
}

}  // namespace
}  // namespace inputtest
