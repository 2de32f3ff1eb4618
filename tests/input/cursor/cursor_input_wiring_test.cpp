// The cursor and the camera movement listen to the scene's cursor and camera input.
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/platform/screen.h"
#include "engine/testing/engine_test.h"
#include "framework/lookup/top_down_services_provider.h"
#include "framework/states/state_manager.h"
#include "input/camera/camera_movement.h"
#include "input/camera/camera_mover.h"
#include "input/cursor/cursor_position.h"
#include "input/delegators/camera_input_delegator_remap.h"
#include "input/delegators/cursor_input_delegator_remap.h"
#include "input/pointer/pointer_type_manager.h"

namespace {

using namespace Vt::GameSDK;

// Puts both delegators, the cursor and the camera movement on one services object, so that a test
// can raise delegator events directly instead of simulating devices.
class InputWiringTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Screen::setSize(800, 600);
    startEmpty();
    engine::SceneObject& s = engine::SceneObject::create("Services");
    // Inactive while components are added, so that they start together at the setActive(true)
    // below, when the mover already has its camera and distance.
    s.setActive(false);
    s.addComponent<Vt::Essentials::HierarchyServicesProvider>();
    s.addComponent<Vt::Essentials::StateManager>();
    s.addComponent<PlayerInput::PointerTypeManager>();
    cursorInput = &s.addComponent<PlayerInput::Remap::CursorInputDelegator_Remap>();
    cameraInput = &s.addComponent<PlayerInput::Remap::CameraInputDelegator_Remap>();
    cursor = &s.addComponent<Cursor::CursorPosition>();
    engine::SceneObject& cam = engine::SceneObject::create("ViewCamera", &s.transform());
    cam.transform().setPosition({0, 0, -10});
    cam.addComponent<engine::Camera>().fieldOfView = 90;
    mover = &s.addComponent<CameraMovement2D::CameraMover>();
    mover->_viewCamera = cam.getComponent<engine::Camera>();
    // Limits are off so that the pan in the test is free to shift the camera centre.
    mover->limitCameraMovement = false;
    mover->setCameraDistance(20);
    movement = &s.addComponent<CameraMovement2D::CameraMovement>();
    s.setActive(true);
    step(3);
  }
  PlayerInput::Remap::CursorInputDelegator_Remap* cursorInput = nullptr;
  PlayerInput::Remap::CameraInputDelegator_Remap* cameraInput = nullptr;
  Cursor::CursorPosition* cursor = nullptr;
  CameraMovement2D::CameraMover* mover = nullptr;
  CameraMovement2D::CameraMovement* movement = nullptr;
};

TEST_F(InputWiringTest, DelegatorEventsMoveTheCursorAndTheCameraWhileEnabled) {
  // The flag tells absolute from relative: false puts the cursor at (100, 50), true adds (5, 5)
  // and gives (105, 55).
  cursorInput->CursorMoved.invoke({100, 50}, false);
  EXPECT_EQ(cursor->CursorPosition_SS(), (engine::Vec2{100, 50}));
  cursorInput->CursorMoved.invoke({5, 5}, true);
  EXPECT_EQ(cursor->CursorPosition_SS(), (engine::Vec2{105, 55}));

  const float d = mover->CameraDistance();
  // A positive zoom raises the camera distance; the test checks the direction and not the amount.
  cameraInput->CameraZoomed.invoke(40);
  EXPECT_GT(mover->CameraDistance(), d);
  const engine::Vec2 c = mover->CameraCenterOnPlane();
  // The first vector is a screen position, here the middle of 800 by 600, and the second is the
  // pan's delta.
  cameraInput->CameraMoved.invoke({400, 300}, {30, 0});
  EXPECT_GT(mover->CameraCenterOnPlane().x, c.x);

  // Disabling has to detach the listeners: the absolute move to (1, 1) must leave the cursor at
  // (105, 55), and the counts of zero show that nothing else listens to these two events.
  cursor->setEnabled(false);
  movement->setEnabled(false);
  cursorInput->CursorMoved.invoke({1, 1}, false);
  cameraInput->CameraZoomed.invoke(40);
  EXPECT_EQ(cursor->CursorPosition_SS(), (engine::Vec2{105, 55}));
  EXPECT_EQ(cursorInput->CursorMoved.count(), 0u);
  EXPECT_EQ(cameraInput->CameraZoomed.count(), 0u);
}

}  // namespace
