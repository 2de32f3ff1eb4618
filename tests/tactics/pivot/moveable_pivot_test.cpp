/*
 * Tests a draggable aim handle inside a canvas hierarchy, moved either by pointer events or by
 * controller cursor deltas. Both inputs end in the same snapping of angle and distance, and the
 * result leaves through the PivotMoved event, which the fixture records. Pointer drags need a hold
 * begun by onPointerDown. Controller moves need no hold but count only while the last pointer type
 * is the controller, and the handle keeps the manipulation lock during that time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/canvas.h"
#include "framework/framework_types.h"
#include "framework/lookup/top_down_services_provider.h"
#include "input/delegators/cursor_input_delegator_remap.h"
#include "input/input_types.h"
#include "input/manipulation/element_manipulation_lock.h"
#include "input/pointer/pointer_type_manager.h"
#include "simulation/simulation_types.h"
#include "tactics/pivot/moveable_pivot.h"
#include "tactics/tactics_types.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using Morn::Tactics::MoveablePivot;
using Vt::GameSDK::PlayerInput::PointerType;
using Vt::GameSDK::PlayerInput::PointerTypeManager;
using Vt::GameSDK::PlayerInput::Remap::CursorInputDelegator_Remap;

// Degrees from straight up, growing to the left: (0, 1) gives 0 and (-1, 0) gives 90. It undoes
// directionOfAngle, hence the negated x.
float angleOf(Vec2 d) { return std::atan2(-d.x, d.y) * 180.0f / 3.14159265f; }

// Records the direction and the distance fraction of each PivotMoved event, so that tests can also
// check that none was raised.
struct Moves {
  std::vector<std::pair<Vec2, float>> list;
  void onMoved(Vec2 d, float f) { list.emplace_back(d, f); }
};

class MoveablePivotTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Vt::Essentials::registerFrameworkTypes(app().types());
    registerSimulationTypes(app().types());
    Vt::GameSDK::PlayerInput::registerInputTypes(app().types());
    registerTacticsTypes(app().types());
    startEmpty();
    engine::SceneObject& services = engine::SceneObject::create("Services");
    services.addComponent<Vt::Essentials::HierarchyServicesProvider>();
    pointerTypes = &engine::SceneObject::create("PointerTypes", &services.transform()).addComponent<PointerTypeManager>();
    engine::SceneObject& c = engine::SceneObject::create("Cursor", &services.transform());
    c.setActive(false);
    cursor = &c.addComponent<CursorInputDelegator_Remap>();
    // Set while the object is inactive, so the flag already holds at the first enable.
    cursor->registerOnEnable = false;
    c.setActive(true);

    // Canvas > frame (the aim's frame, two levels up) > holder > handle.
    engine::SceneObject& canvasObject = engine::SceneObject::create("Canvas", &services.transform());
    canvasObject.addRectTransform();
    canvasObject.addComponent<engine::ui::Canvas>();
    engine::SceneObject& frameObject = engine::SceneObject::create("Frame", &canvasObject.transform());
    frame = &frameObject.addRectTransform();
    engine::SceneObject& holder = engine::SceneObject::create("Holder", &frameObject.transform());
    holder.addRectTransform();
    engine::SceneObject& handle = engine::SceneObject::create("Handle", &holder.transform());
    handle.addRectTransform();
    handle.setActive(false);
    pivot = &handle.addComponent<MoveablePivot>();
    // Subscribed before the handle is activated, so an event raised during start-up would be
    // recorded too and break the checks for an empty list.
    pivot->PivotMoved.add(&moves, &Moves::onMoved);
    handle.setActive(true);
    step(2);
  }
  void TearDown() override {
    // Static state outlives the scene; without the reset, the controller type set by one test
    // could reach the next.
    PointerTypeManager::resetStatics();
    EngineTest::TearDown();
  }

  // Where the frame's centre is on the screen.
  Vec2 screenOfFrame(Vec2 local) const {
    const Vec3 p = frame->transformPoint(Vec3(local.x, local.y, 0.0f));
    return {p.x, p.y};
  }

  PointerTypeManager* pointerTypes = nullptr;
  CursorInputDelegator_Remap* cursor = nullptr;
  engine::RectTransform* frame = nullptr;
  MoveablePivot* pivot = nullptr;
  // The pivot's event holds a pointer to this recorder. As a fixture member it is still alive
  // while TearDown runs.
  Moves moves;
};

TEST_F(MoveablePivotTest, APointerDragTurnsTheHandleOnlyWhileHeld) {
  engine::ui::PointerData e;
  // A point 160 units from the centre at 47 degrees. It snaps to 45 degrees and to distance 0.6,
  // which is 150 units; in the range 0.2 to 1 that is the fraction (0.6 - 0.2) / 0.8 = 0.5.
  e.position = screenOfFrame(Morn::Tactics::directionOfAngle(47) * (0.64f * 250.0f));
  pivot->onDrag(e);
  EXPECT_TRUE(moves.list.empty()) << "no hold, no move";

  pivot->onPointerDown(e);
  EXPECT_TRUE(pivot->IsManipulating());
  pivot->onBeginDrag(e);
  EXPECT_TRUE(moves.list.empty()) << "the drag's begin only re-snaps";
  pivot->onDrag(e);
  ASSERT_EQ(moves.list.size(), 1u);
  EXPECT_NEAR(angleOf(moves.list[0].first), 45.0f, 1e-3f);
  EXPECT_NEAR(moves.list[0].second, 0.5f, 1e-5f);
  EXPECT_NEAR(angleOf(pivot->Direction), 45.0f, 1e-3f);
  EXPECT_NEAR(pivot->sceneObject().rectTransform()->anchoredPosition().magnitude(), 150.0f, 1e-2f);

  pivot->onPointerUp(e);
  EXPECT_FALSE(pivot->IsManipulating());
  // The centre differs from the handle's present place, so a drag that still counted would add a
  // second entry.
  e.position = screenOfFrame({0, 0});
  pivot->onDrag(e);
  EXPECT_EQ(moves.list.size(), 1u);
}

TEST_F(MoveablePivotTest, InitPlacesTheHandleWithoutAnEvent) {
  // The angle -20 already lies on a 5 degree step inside -45..45, so it is kept unchanged.
  pivot->Init(-45, 45, 1.0f, Morn::Tactics::directionOfAngle(-20));
  EXPECT_TRUE(moves.list.empty());
  EXPECT_NEAR(angleOf(pivot->Direction), -20.0f, 1e-3f);
  EXPECT_NEAR(pivot->DistanceFract, 1.0f, 1e-5f);
  EXPECT_EQ(pivot->ranges.minAngle, -45.0f);
  EXPECT_EQ(pivot->ranges.maxAngle, 45.0f);
}

TEST_F(MoveablePivotTest, ControllerMovesTurnTheHandleWithoutAHoldAndHoldTheLock) {
  // Fraction 0.5 of the range 0.2 to 1 is distance 0.6, so the raw position starts at (0, 150).
  pivot->Init(0, 90, 0.5f, Vec2::up());
  cursor->CursorMoved(Vec2{-100, 0}, true);
  EXPECT_TRUE(moves.list.empty()) << "not with touch as the last pointer";
  EXPECT_FALSE(Vt::GameSDK::ElementManipulationLock::IsLockedBy(pivot));

  // The change of pointer type alone takes the lock, before any move arrives.
  pointerTypes->setLastPointerType(PointerType::CONTROLLER);
  EXPECT_TRUE(Vt::GameSDK::ElementManipulationLock::IsLockedBy(pivot)) << "an enabled handle holds the lock";
  // Moves add up from the raw position, scaled by deltaScale; the flag is ignored.
  cursor->CursorMoved(Vec2{-100, 0}, false);
  ASSERT_EQ(moves.list.size(), 1u);
  // (0, 150) + (-70, 0): about 25.02 degrees, snapped to 25; |v| = 0.662 -> 0.7.
  EXPECT_NEAR(angleOf(moves.list[0].first), 25.0f, 1e-3f);
  // Distance 0.7 as a fraction of the range: (0.7 - 0.2) / 0.8 = 0.625.
  EXPECT_NEAR(moves.list[0].second, 0.625f, 1e-4f);
  // A second move starts from where the first left the raw position.
  cursor->CursorMoved(Vec2{-100, 0}, true);
  ASSERT_EQ(moves.list.size(), 2u);
  // This tells the raw position from the snapped one. Starting at the snapped place, 175 units at
  // 25 degrees, the same move would end near 42.2 degrees and snap to 40.
  EXPECT_NEAR(angleOf(moves.list[1].first), 45.0f, 1e-3f) << "(-140, 150): 43 degrees -> 45";

  // Disabling has to end both the cursor subscription and the lock, or the handle would go on
  // blocking other elements.
  pivot->sceneObject().setActive(false);
  step();
  cursor->CursorMoved(Vec2{-10, 0}, true);
  EXPECT_EQ(moves.list.size(), 2u) << "a disabled handle stops listening";
  EXPECT_FALSE(Vt::GameSDK::ElementManipulationLock::IsLockedBy(pivot));
}

}  // namespace
