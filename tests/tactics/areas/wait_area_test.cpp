/*
 * Checks how a wait area holds walkers and lets them go. Walkers enter and leave through direct
 * calls with step numbers, and the area's after-physics work then sets or clears each walker's
 * waiting flag from its position, its facing and whether the release event has fired. Most tests
 * run that work by hand to see each stage; one runs the simulation so that the stepper drives it.
 */
#include <gtest/gtest.h>

#include "tactics/areas/wait_area.h"
#include "tactics/events/events_manager.h"
#include "tactics/tactics_types.h"
#include "tests/entities/support/entities_test.h"

namespace {

using Morn::Tactics::WaitArea;
using Walker = enttest::ProbeEntity;
using simtest::PhysicsStepper;

// An area 4 units wide centred on x = 0, released by "OpenGate".
class WaitAreaTest : public enttest::EntitiesTest {
 protected:
  void SetUp() override {
    EntitiesTest::SetUp();
    registerTacticsTypes(app().types());
    makeEntityLevel();
    engine::Transform* level = stepper->sceneObject().transform().parent();
    bus = &engine::SceneObject::create("Events", level).addComponent<Morn::EventsManager>();
  }

  // The object stays inactive until the event name and target point are set, so the area activates
  // with its final settings. A width of 4 centred on 0 spans x from -2 to 2.
  WaitArea& makeArea(float targetX) {
    engine::SceneObject& o = engine::SceneObject::create("Area", stepper->sceneObject().transform().parent());
    o.setActive(false);
    o.transform().setLocalScale(engine::Vec3(4.0f, 1.0f, 1.0f));
    auto& a = o.addComponent<WaitArea>();
    a.eventId = "OpenGate";
    a.AreaTargetPointNormalizedX = targetX;
    o.setActive(true);
    // Counts entries over all areas made in a test, whichever walker enters.
    a.EntityEntered.add([this](Morn::Entities::PhysicsEntity_Base*) { ++entries; });
    return a;
  }

  // Position and facing are set before the walker is handed to an area, because both decide
  // whether it has passed the target point.
  Walker& walker(const char* name, float x, bool facingLeft) {
    Walker& w = spawn<Walker>(name);
    w.transform().setPosition(engine::Vec3(x, 0.0f, 0.0f));
    w.setFlipped(facingLeft);
    return w;
  }

  Morn::EventsManager* bus = nullptr;
  int entries = 0;
};

// The normalized value maps 0 to the left edge and 1 to the right: 0.5 gives 0, 0 gives -2, and
// 1.5 is limited to 1 and gives 2.
TEST_F(WaitAreaTest, TargetPointIsClampedAcrossTheAreaWidth) {
  EXPECT_FLOAT_EQ(makeArea(0.5f).targetPoint().x, 0.0f);
  EXPECT_FLOAT_EQ(makeArea(0.0f).targetPoint().x, -2.0f);
  EXPECT_FLOAT_EQ(makeArea(1.5f).targetPoint().x, 2.0f);
}

TEST_F(WaitAreaTest, EntitiesWaitOnlyPastTheTargetPointInTheirWalkingDirection) {
  struct Case {
    float x;
    bool facingLeft;
    bool waits;
  };
  // The target lies at x = 0. Facing right, a walker at -1 still has to reach it and one at 0.5
  // has passed it; facing left, 0.5 is still short of it and -0.5 is past.
  const Case cases[] = {
      {-1.0f, false, false}, {0.5f, false, true}, {0.5f, true, false}, {-0.5f, true, true},
  };
  WaitArea& area = makeArea(0.5f);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << (c.facingLeft ? " left" : " right"));
    Walker& w = walker("W", c.x, c.facingLeft);
    area.entityTouching(w, 1);
    area.handleWaitArea();
    EXPECT_EQ(w.waiting(), c.waits);
  }
  // Each case spawns a fresh walker, so there is one entry per case, including the walkers that do
  // not wait.
  EXPECT_EQ(entries, 4);
}

TEST_F(WaitAreaTest, RunningStepperHoldsAndDropsThroughTheAreaServices) {
  WaitArea& area = makeArea(WaitArea::kWholeArea);
  EXPECT_EQ(area.order(), 30);
  Walker& w = walker("W", 0.0f, false);
  setState("SimulateMode");
  ASSERT_TRUE(runUntilStepping());
  area.entityTouching(w, PhysicsStepper::step());
  step();
  EXPECT_TRUE(w.waiting()) << "set after the physics step";
  area.entityLeft(w, PhysicsStepper::step());
  const int32_t left = PhysicsStepper::step();
  // The two waits bracket the drop: five steps after leaving the walker is still listed, and by
  // the seventh it is gone and its flag cleared.
  app().stepUntil([&] { return PhysicsStepper::step() >= left + 5; }, 40);
  EXPECT_TRUE(area.entityStillIntersecting(w));
  app().stepUntil([&] { return PhysicsStepper::step() >= left + 7; }, 40);
  EXPECT_FALSE(area.entityStillIntersecting(w)) << "dropped before the physics of a later step";
  EXPECT_FALSE(w.waiting());
}

TEST_F(WaitAreaTest, WholeAreaHoldsEveryoneInside) {
  WaitArea& area = makeArea(WaitArea::kWholeArea);
  // At -1.9 and facing right, this walker would be short of a central target point; the whole-area
  // setting holds it regardless.
  Walker& w = walker("W", -1.9f, false);
  area.entityTouching(w, 1);
  area.handleWaitArea();
  EXPECT_TRUE(w.waiting());
}

TEST_F(WaitAreaTest, ReleaseEventFreesEveryoneInsideAndLaterArrivals) {
  WaitArea& area = makeArea(0.5f);
  Walker& inside = walker("Inside", 1.0f, false);
  area.entityTouching(inside, 1);
  area.handleWaitArea();
  ASSERT_TRUE(inside.waiting());

  bus->fireEvent("SomethingElse");
  area.handleWaitArea();
  EXPECT_TRUE(inside.waiting()) << "other events do not release";

  // Firing only marks the area as triggered. The walkers' flags change when the after-physics work
  // next runs, which is why the test checks both before and after it.
  bus->fireEvent("OpenGate");
  EXPECT_TRUE(area.triggered());
  EXPECT_TRUE(inside.waiting()) << "released at the next after-physics work";
  area.handleWaitArea();
  EXPECT_FALSE(inside.waiting());

  Walker& later = walker("Later", 1.5f, false);
  area.entityTouching(later, 2);
  area.handleWaitArea();
  EXPECT_FALSE(later.waiting());
}

TEST_F(WaitAreaTest, FinalExitStopsTheWaitAndDisablingWithdrawsTheRelease) {
  WaitArea& area = makeArea(0.5f);
  Walker& w = walker("W", 1.0f, false);
  area.entityTouching(w, 1);
  area.handleWaitArea();
  area.entityLeft(w, 2);
  area.handleWaitArea();
  EXPECT_TRUE(w.waiting()) << "a pending exit keeps the last flag";
  // Step 7 is six steps after the last contact in step 1, late enough for the exit to be final.
  // Dropping the record also clears the flag, since the area no longer looks after this walker.
  area.dropFinalExits(7);
  EXPECT_FALSE(w.waiting());

  EXPECT_EQ(bus->callbackCount("OpenGate"), 1u);
  // Disabling must take the callback off the bus, so that an event fired later does not trigger an
  // inactive area.
  area.sceneObject().setActive(false);
  EXPECT_EQ(bus->callbackCount("OpenGate"), 0u);
  bus->fireEvent("OpenGate");
  EXPECT_FALSE(area.triggered());
}

}  // namespace
