// The island level's tactic stop in the world: the camera pans to the selected waypoint, the
// construction cursor sits on it until the stop ends, the waypoints' markers select them with
// the mouse, and a chosen grenade becomes the cursor's element with the actions' delegator.
#include "tests/app/level_tactics_fixture.h"

#include <string>

#include "app/tactic_screen.h"
#include "app/tactic_world.h"
#include "engine/render/camera.h"
#include "input/camera/camera_mover.h"
#include "input/cursor/cursor_position.h"
#include "input/cursor/cursor_position_snapper.h"
#include "input/cursor/selectable_element_root_binding.h"
#include "input/plane/construction_plane.h"
#include "tactics/selection/waypoint_root_binding.h"
#include "tactics/widgets/waypoint_action_element_selection.h"
#include "vidade/input/joint_input_delegator_remap.h"
#include "vidade/input/link_input_delegator_remap.h"

namespace {

using namespace tacticslevel;
using Vt::GameSDK::CameraMovement2D::CameraMover;
using Vt::GameSDK::Cursor::CursorPosition;
using Vt::GameSDK::Cursor::CursorPositionSnapper;

class LevelTacticWorldTest : public LevelTacticsTest {
 protected:
  engine::Vec2 screenSize() const override { return {1280, 720}; }

  [[nodiscard]] engine::Camera* camera() const {
    auto* mover = engine::findObjectOfType<CameraMover>();
    return mover ? mover->ViewCamera() : nullptr;
  }
  [[nodiscard]] T::Waypoint* selectedWaypoint() const {
    auto* b = named<T::WaypointRootBinding>(app::kSelectedWaypointBinding);
    return b && b->isBound() ? b->data().get() : nullptr;
  }
  [[nodiscard]] static engine::Vec2 snappedCursor() {
    const engine::Vec3 p = CursorPositionSnapper::instance()->SnappedCursorPosition_WS();
    return {p.x, p.y};
  }
  [[nodiscard]] static engine::Vec2 planeOf(const T::Waypoint& w) {
    const engine::Vec3 p = w.transform().position();
    return {p.x, p.y};
  }
  // The waypoint's place in the view (0..1 from the lower left).
  [[nodiscard]] engine::Vec3 viewportOf(const T::Waypoint& w) const {
    return camera()->worldToViewportPoint(w.transform().position());
  }
  // Inside the mover's border rectangle: 0.2 of the height at top and bottom, 0.2 / aspect of
  // the width at the sides (a waypoint the pan brings in lies on the edge).
  [[nodiscard]] ::testing::AssertionResult insideBorder(const T::Waypoint& w) const {
    const engine::Vec3 v = viewportOf(w);
    const float side = 0.2f / (screenSize().x / screenSize().y);
    constexpr float eps = 0.01f;
    if (v.x >= side - eps && v.x <= 1 - side + eps && v.y >= 0.2f - eps && v.y <= 0.8f + eps)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "viewport " << v.x << "," << v.y;
  }
  [[nodiscard]] static T::WaypointActionInputDelegator_Remap* actionDelegator() {
    return engine::findObjectOfType<T::WaypointActionInputDelegator_Remap>();
  }
  // A left click at a point of the level, through the view camera.
  void clickWorld(engine::Vec2 p) {
    const engine::Vec3 s = camera()->worldToScreenPoint({p.x, p.y, 0});
    click(engine::Vec2{s.x, s.y} - centre());
  }
  void tapWorld(engine::Vec2 p) {
    const engine::Vec3 s = camera()->worldToScreenPoint({p.x, p.y, 0});
    auto& in = engine::ui::PointerInput::current();
    in.touchBegin(1, {s.x, s.y});
    step();
    in.touchEnd(1);
    step(2);
  }
};

TEST_F(LevelTacticWorldTest, TheStopPansToTheWaypointAndHoldsTheCursorOnItUntilBuilding) {
  ASSERT_NE(camera(), nullptr);
  // Nearer, on the left bank (the view keeps to the level and its margin): the island's
  // waypoint lies outside the view when the run stops.
  auto* mover = engine::findObjectOfType<CameraMover>();
  mover->setCameraDistance(20);
  mover->UpdateCameraRegion();
  mover->setCameraCenterOnPlane({-16, 0});
  step(2);
  ASSERT_FALSE(insideBorder(*waypoint));
  runToTheIsland();
  ASSERT_EQ(selectedWaypoint(), waypoint);
  step(60);  // the pan takes 0.4 s
  EXPECT_TRUE(insideBorder(*waypoint)) << "camera at " << mover->CameraCenterOnPlane().x;
  EXPECT_GT(mover->CameraCenterOnPlane().x, -16.0f) << "panned towards the waypoint";
  EXPECT_EQ(snappedCursor(), planeOf(*waypoint)) << "the cursor sits on the waypoint";

  // The mouse moving about does not take the cursor off the waypoint.
  engine::ui::PointerInput::current().mouseMove(centre() + engine::Vec2{-300, 150});
  step(3);
  EXPECT_EQ(snappedCursor(), planeOf(*waypoint));

  // Back to building: the cursor is the mouse's again.
  click({app::kModeButtonX, app::kHudY});
  ASSERT_EQ(ingame(), app::kBuildMode);
  step(2);
  const engine::Vec2 mouse = CursorPosition::instance()->CursorPosition_SS();
  engine::Vec2 plane;
  ASSERT_TRUE(Vt::GameSDK::Cursor::ConstructionPlane::ScreenToPlanePosition(camera(), {mouse.x, mouse.y, 0}, plane));
  EXPECT_LT((snappedCursor() - plane).magnitude(), 0.75f) << "on the grid point under the mouse";
  EXPECT_GT((snappedCursor() - planeOf(*waypoint)).magnitude(), 2.0f);
}

TEST_F(LevelTacticWorldTest, AWaypointAlreadyInViewLeavesTheCameraWhereItIs) {
  auto* mover = engine::findObjectOfType<CameraMover>();
  const engine::Vec2 before = mover->CameraCenterOnPlane();
  ASSERT_TRUE(insideBorder(*waypoint));
  runToTheIsland();
  step(30);
  EXPECT_EQ(mover->CameraCenterOnPlane(), before);
  // Neither the camera nor the mouse moved since the stop, and still the cursor is on it.
  EXPECT_EQ(snappedCursor(), planeOf(*waypoint));
}

TEST_F(LevelTacticWorldTest, AChosenGrenadeIsTheCursorsElementAndRegistersTheActionsDelegator) {
  auto* selection = engine::findObjectOfType<Vt::GameSDK::SelectableElementRootBinding>();
  ASSERT_NE(selection, nullptr);
  ASSERT_NE(actionDelegator(), nullptr);
  ASSERT_NO_FATAL_FAILURE(chooseMirasGrenade());
  ASSERT_EQ(slotOf("Mira", 0).selectedAction(), grenade());
  EXPECT_EQ(selection->data(), static_cast<Vt::GameSDK::ISelectableElement*>(grenade()));
  EXPECT_TRUE(actionDelegator()->IsRegistered());
  for (auto* d : engine::findObjectsOfType<V::PlayerInput::Remap::JointInputDelegator_Remap>())
    EXPECT_FALSE(d->IsRegistered()) << "the bridge's joint input rests";
  for (auto* d : engine::findObjectsOfType<V::PlayerInput::Remap::LinkInputDelegator_Remap>())
    EXPECT_FALSE(d->IsRegistered()) << "the bridge's link input rests";
  // The mouse over the world cannot take the selection from the slot's action.
  engine::ui::PointerInput::current().mouseMove(centre() + engine::Vec2{200, 40});
  step(3);
  EXPECT_EQ(selection->data(), static_cast<Vt::GameSDK::ISelectableElement*>(grenade()));

  // Leaving the stop lets the element and its delegator go.
  click({app::kModeButtonX, app::kHudY});
  ASSERT_EQ(ingame(), app::kBuildMode);
  step(2);
  EXPECT_NE(selection->data(), static_cast<Vt::GameSDK::ISelectableElement*>(grenade()));
  EXPECT_FALSE(actionDelegator()->IsRegistered());
}

// A second waypoint on the left bank, which the survivors never reach: a marker for each, and
// a click on a marker selects its waypoint, frames it, pans to it and moves the cursor there.
class LevelTacticWorldTwoWaypointsTest : public LevelTacticWorldTest {
 protected:
  std::string patchLevel(std::string text) override {
    const std::string at = "    {\n      \"template\": \"Humanoids/Survivor\"";
    const std::size_t pos = text.find(at);
    if (pos == std::string::npos) return text;
    const std::string lookout = R"(    {
      "template": "Areas/Waypoint",
      "name": "Lookout",
      "position": [-13, 1, 0],
      "components": [
        {"type": "Vt.GameSDK.LevelTemplates.LevelBoxShape", "fields": {"size": [1, 2]}},
        {"type": "Morn.Tactics.Waypoint", "ref": "Lookout"}
      ]
    },
)";
    return text.insert(pos, lookout);
  }
  [[nodiscard]] static T::Waypoint* waypointNamed(const std::string& name) {
    for (T::Waypoint* w : engine::findObjectsOfType<T::Waypoint>())
      if (w->sceneObject().name() == name) return w;
    return nullptr;
  }
  [[nodiscard]] static bool framed(const std::string& waypointName) {
    engine::SceneObject* m = engine::SceneObject::find(("Marker " + waypointName).c_str());
    if (m == nullptr || !m->activeInHierarchy()) return false;
    engine::Transform* frame = m->transform().find("Selected");
    return frame != nullptr && frame->childCount() > 0 && frame->child(0).sceneObject().activeInHierarchy();
  }
};

TEST_F(LevelTacticWorldTwoWaypointsTest, AMarkerClickSelectsItsWaypointAndTheViewFollows) {
  T::Waypoint* lookout = waypointNamed("Lookout");
  T::Waypoint* island = waypointNamed("IslandCrossing");
  ASSERT_NE(lookout, nullptr);
  ASSERT_NE(island, nullptr);
  auto* markers = engine::findObjectOfType<app::TacticWaypointMarkers>();
  ASSERT_NE(markers, nullptr);
  EXPECT_EQ(markers->markersShown(), 2);
  EXPECT_FALSE(framed("IslandCrossing")) << "the markers show in the tactic state only";
  EXPECT_TRUE(insideBorder(*island));
  EXPECT_FALSE(insideBorder(*lookout));

  runToTheIsland();
  step(3);
  ASSERT_EQ(selectedWaypoint(), island);
  EXPECT_TRUE(framed("IslandCrossing"));
  EXPECT_FALSE(framed("Lookout"));

  clickWorld(planeOf(*lookout));
  ASSERT_EQ(selectedWaypoint(), lookout) << "the click lands on the lookout's marker";
  EXPECT_TRUE(framed("Lookout"));
  EXPECT_FALSE(framed("IslandCrossing"));
  step(60);
  EXPECT_TRUE(insideBorder(*lookout));
  EXPECT_EQ(snappedCursor(), planeOf(*lookout));

  // And back to the island by a finger's tap on its marker.
  tapWorld(planeOf(*island));
  EXPECT_EQ(selectedWaypoint(), island);
  step(3);
  EXPECT_EQ(snappedCursor(), planeOf(*island));

  // A pick made by the game (no pointer moves) takes the cursor along too.
  named<T::WaypointRootBinding>(app::kSelectedWaypointBinding)->setImmediate(T::WaypointRef(lookout));
  step(3);
  EXPECT_EQ(snappedCursor(), planeOf(*lookout));
}

}  // namespace
