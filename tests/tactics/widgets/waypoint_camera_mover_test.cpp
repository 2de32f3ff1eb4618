/*
 * Checks when a newly selected waypoint moves the camera and where the camera comes to rest. The
 * fixture builds a camera, its mover, a state manager and a waypoint root under one services
 * object, and the component under test listens to the last two. A selection or state change is
 * followed by settle, and then the camera centre or the waypoint's viewport position is read. The
 * camera carries its place from one step to the next within a test, so the order of the steps
 * matters.
 */
#include <gtest/gtest.h>

#include "core/app/frame_rate_controller.h"
#include "engine/core/scene_object.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/testing/engine_test.h"
#include "framework/framework_types.h"
#include "framework/lookup/top_down_services_provider.h"
#include "framework/queue/dependency_synchronizer.h"
#include "framework/states/layer_definition.h"
#include "framework/states/state_manager.h"
#include "input/camera/camera_mover.h"
#include "input/camera/smooth_camera_pan.h"
#include "input/cursor/cursor_position.h"
#include "input/input_types.h"
#include "simulation/simulation_types.h"
#include "tactics/tactics_types.h"
#include "tactics/widgets/waypoint_selection_changed_camera_mover.h"

namespace {

using namespace Morn::Tactics;
using Vt::GameSDK::CameraMovement2D::CameraMover;

// Holds plain pointers into the scene; the scene objects own the components.
class WaypointCameraMoverTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Vt::Essentials::registerFrameworkTypes(app().types());
    registerSimulationTypes(app().types());
    Vt::GameSDK::PlayerInput::registerInputTypes(app().types());
    registerTacticsTypes(app().types());
    engine::Screen::setSize(1600, 900);
    startEmpty();
    engine::SceneObject::create("FrameRate").addComponent<Vt::Essentials::FrameRateController>();
    services = &engine::SceneObject::create("Services");
    services->addComponent<Vt::Essentials::HierarchyServicesProvider>();
    // The services stay inactive until the layers, the camera and the limits are set, so they wake
    // up fully wired.
    services->setActive(false);
    states = &services->addComponent<Vt::Essentials::StateManager>();
    Vt::Essentials::LayerDefinitionSettings ingame, other;
    ingame.layer = "Ingame";
    ingame.state = "Simulation";
    other.layer = "Other";
    other.state = "A";
    states->layerDefinitions = {Vt::Essentials::LayerDefinition(ingame), Vt::Essentials::LayerDefinition(other)};
    services->addComponent<Vt::GameSDK::Cursor::CursorPosition>();
    engine::SceneObject& camObj = engine::SceneObject::create("ViewCamera", &services->transform());
    view = &camObj.addComponent<engine::Camera>();
    mover = &services->addComponent<CameraMover>();
    mover->_viewCamera = view;
    // Without limits the camera can follow a waypoint as far out as x = -500.
    mover->limitCameraMovement = false;
    services->addComponent<SmoothCameraPan>();
    selected = &services->addComponent<WaypointRootBinding>();
    services->setActive(true);
    engine::SceneObject& m = engine::SceneObject::create("Mover", &services->transform());
    m.setActive(false);
    cameraMover = &m.addComponent<WaypointSelectionChangedCameraMover>();
    cameraMover->activeStates = {{"Ingame", "TacticMode"}};
    cameraMover->panDuration = 0.0f;  // at once, so a test can read the result
    m.setActive(true);
    settle();
    // Puts the camera on the origin once everything has settled, so the tests can compare with an
    // exact (0, 0).
    mover->setCameraCenterOnPlane({0, 0});
    settle();
  }
  // Two engine steps and a queue run carry a change through the bindings to the camera.
  void settle() {
    step(2);
    Vt::Essentials::Dependency::DependencySynchronizer::runQueue();
  }
  Waypoint& waypointAt(engine::Vec3 p) {
    engine::SceneObject& o = engine::SceneObject::create("Waypoint");
    o.setActive(false);  // only its place is read
    o.transform().setPosition(p);
    return o.addComponent<Waypoint>();
  }
  [[nodiscard]] engine::Vec3 viewportOf(const Waypoint& w) const { return view->worldToViewportPoint(w.transform().position()); }

  engine::SceneObject* services = nullptr;
  Vt::Essentials::StateManager* states = nullptr;
  engine::Camera* view = nullptr;
  CameraMover* mover = nullptr;
  WaypointRootBinding* selected = nullptr;
  WaypointSelectionChangedCameraMover* cameraMover = nullptr;
};

TEST_F(WaypointCameraMoverTest, SideMarginsFollowTheViewsAspect) {
  // The view is 1600 x 900, so the side margin is 0.2 / (16 / 9) = 0.1125 of its width on both
  // sides.
  EXPECT_NEAR(cameraMover->BorderLeft(), 0.2f / (16.0f / 9.0f), 1e-5f);
  EXPECT_NEAR(cameraMover->BorderRight(), 0.1125f, 1e-5f);
}

// Selects the far waypoint outside the tactic state first and never selects it again, so the later
// pan must come from the state change.
TEST_F(WaypointCameraMoverTest, PansOnlyInTheTacticStateAndOnlyForAWaypointOutsideTheBorder) {
  const engine::Vec3 before = viewportOf(waypointAt({0, 0, 0}));
  ASSERT_NEAR(before.x, 0.5f, 1e-3f) << "the view looks at the origin";

  Waypoint& far = waypointAt({-500, 0, 0});
  selected->setImmediate(WaypointRef(&far));
  settle();
  EXPECT_EQ(mover->CameraCenterOnPlane(), engine::Vec2(0, 0)) << "not in the tactic state";

  // A change on an unrelated layer must not be mistaken for entering the tactic state.
  states->set("Other", "B");
  settle();
  EXPECT_EQ(mover->CameraCenterOnPlane(), engine::Vec2(0, 0));

  states->set("Ingame", "TacticMode");
  settle();
  EXPECT_LT(mover->CameraCenterOnPlane().x, 0.0f) << "the state change re-checks the selection";
  // The pan stops as soon as the waypoint reaches the margin and does not centre it. The height
  // stays at 0.5 because the waypoint lies level with the old centre.
  EXPECT_NEAR(viewportOf(far).x, cameraMover->BorderLeft(), 1e-2f) << "the waypoint lands on the left border";
  EXPECT_NEAR(viewportOf(far).y, 0.5f, 1e-2f);

  // The new waypoint is placed relative to the moved camera, one unit off its centre on both axes,
  // so it is well inside the border.
  const engine::Vec2 centre = mover->CameraCenterOnPlane();
  Waypoint& inside = waypointAt({centre.x + 1.0f, centre.y - 1.0f, 0});
  selected->setImmediate(WaypointRef(&inside));
  settle();
  EXPECT_EQ(mover->CameraCenterOnPlane(), centre) << "inside the border: no pan";
}

}  // namespace
