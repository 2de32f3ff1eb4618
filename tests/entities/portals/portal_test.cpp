// Portals: passages limited by direction and usage count, the traveller carried along the path
// in a fixed number of steps (float sums decide the last one), events by position and entry
// direction, and a portal of no duration that holds up nobody.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/testing/support/log_capture.h"
#include "entities/portals/physics_object_mover_portal.h"
#include "entities/portals/portal.h"
#include "entities/portals/spline_path.h"
#include "tests/entities/support/entities_test.h"

namespace enttest {
namespace {

using Morn::Directions::Direction;
using namespace Morn::Entities::Portals;

// A traveller that records what the portal code does to it: positions and events are appended to
// lists and exits are counted, while the object itself never moves. The passage state lives here
// as well, as the portal, the entry direction and a progress value from 0 to 1.
class PortalEntity : public ProbeEntity, public IPortalUseableEntity {
  ENGINE_TYPE(PortalEntity, "Tests.PortalEntity", ProbeEntity)

 public:
  void enterPortal(Portal* portal, Direction direction) override {
    // Control goes to the current mover instance, so a test has to create the mover through
    // level() before it uses a portal. Without that control the mover would skip this traveller.
    setEntityController(PhysicsObjectMover_Portal::instance());
    portal_ = portal;
    direction_ = direction;
    // Progress restarts with each entry, which lets one traveller make several passages in a row.
    value_ = 0.0f;
  }
  void exitPortal(Portal*) override {
    setEntityController(nullptr);
    // Clearing the portal marks the end of the passage. The loops in the tests run until
    // currentPortal() is null.
    portal_ = nullptr;
    ++exits;
  }
  Portal* currentPortal() const override { return portal_; }
  Direction portalEntryDirection() const override { return direction_; }
  float portalValue() const override { return value_; }
  void setPortalValue(float v) override { value_ = v; }
  void setPosition(engine::Vec2 p) override { positions.push_back(p); }
  void handleEvent(Direction d, const std::string& name) override { events.emplace_back(d, name); }
  engine::Event<Direction, std::string>& onEvent() override { return onEvent_; }
  // Waypoints are not used here.
  bool canTriggerWaypoint() const override { return false; }
  Direction lookDirection() const override { return ProbeEntity::lookDirection(); }
  float visualPositionZ() const override { return 0.0f; }
  void performWaypointAction() override {}
  void finishedWaypointAction() override {}
  void setAimDirection(engine::Vec2) override {}
  void stop() override {}

  std::vector<engine::Vec2> positions;
  std::vector<std::pair<Direction, std::string>> events;
  int exits = 0;

 private:
  Portal* portal_ = nullptr;
  Direction direction_ = Direction::Up;
  float value_ = 0.0f;
  engine::Event<Direction, std::string> onEvent_;
};

class PortalTest : public EntitiesTest {
 protected:
  void SetUp() override {
    EntitiesTest::SetUp();
    app().types().add<PortalEntity>();
  }
  // Builds the level with a portal mover beside the stepper. Tests then call moveObjects()
  // themselves, so each call is exactly one step of a passage.
  PhysicsObjectMover_Portal& level() {
    makeEntityLevel();
    engine::SceneObject& o = engine::SceneObject::create("PortalMover", stepper->sceneObject().transform().parent());
    auto& mover = o.addComponent<PhysicsObjectMover_Portal>();
    step(2);
    drain();
    return mover;
  }
  // A straight path from (0, 0) to (0, 10) under a portal.
  Portal& portal(int32_t durationSteps, std::vector<Direction> directions = {Direction::Up, Direction::Down},
                 int32_t usageCount = -1) {
    engine::SceneObject& o = engine::SceneObject::create("Portal");
    auto& path = o.addComponent<SplinePath>();
    path.points = {{0.0f, 0.0f}, {0.0f, 10.0f}};
    path.rebuild();
    auto& p = o.addComponent<Portal>();
    p._spline = &path;
    p._portalDurationSteps = durationSteps;
    p._useableDirections = std::move(directions);
    p._usageCount = usageCount;
    return p;
  }
  // Drives the mover until the traveller is out and returns the calls needed. The cap turns a
  // passage that never ends into a wrong count of 1000 instead of a hanging test.
  static int stepsToPass(PhysicsObjectMover_Portal& mover, PortalEntity& e) {
    int n = 0;
    while (e.currentPortal() && n < 1000) {
      mover.moveObjects();
      ++n;
    }
    return n;
  }
};

TEST_F(PortalTest, UsageCountAndDirectionsDecideWhetherAPassageStarts) {
  level();
  auto& e = spawn<PortalEntity>("Survivor");
  Portal& p = portal(4, {Direction::Up}, 2);
  EXPECT_TRUE(p.canBeUsed(Direction::Up));
  EXPECT_FALSE(p.canBeUsed(Direction::Down)) << "not an allowed entry direction";
  p.usePortal(e, Direction::Up);
  // Uses are counted on entry, not on exit: the second call counts although the first passage was
  // never finished.
  p.usePortal(e, Direction::Up);
  EXPECT_EQ(p.usedCount(), 2);
  EXPECT_FALSE(p.canBeUsed(Direction::Up));
  // Ends the open passage by hand. Otherwise the traveller would still hold the portal, and the
  // null check below could not show that the refused use started nothing.
  e.exitPortal(&p);
  engine::testing::LogCapture log({.quiet = true});
  p.usePortal(e, Direction::Up);
  EXPECT_EQ(log.count("Tried to use unusable portal!", engine::LogType::Error), 1);
  EXPECT_EQ(p.usedCount(), 2);
  EXPECT_EQ(e.currentPortal(), nullptr) << "no passage";
  EXPECT_TRUE(portal(1, {Direction::Left}, -1).canBeUsed(Direction::Left)) << "-1: unlimited";
}

TEST_F(PortalTest, APassageTakesItsStepsOrOneMoreWhereTheFloatSumStaysBelowOne) {
  auto& mover = level();
  auto& e = spawn<PortalEntity>("Survivor");
  // Each step adds a float fraction of the passage, and the passage ends once the sum reaches 1.
  // Ten additions of 0.1 round to just above 1 and finish in 10 steps, while twelve additions of
  // 1/12 stay just below it and need a thirteenth.
  const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {5, 5}, {10, 10}, {12, 13}, {19, 20}, {23, 24}};
  for (const auto& [duration, expected] : cases) {
    Portal& p = portal(duration);
    p.usePortal(e, Direction::Up);
    EXPECT_EQ(stepsToPass(mover, e), expected) << "duration " << duration;
  }
}

TEST_F(PortalTest, TheTravellerFollowsThePathInTheDirectionItEntered) {
  auto& mover = level();
  auto& e = spawn<PortalEntity>("Survivor");
  Portal& p = portal(4);
  p.usePortal(e, Direction::Up);
  stepsToPass(mover, e);
  // Four steps over a length of 10 advance 2.5 each, giving y 2.5, 5, 7.5 and 10. The progress is
  // advanced before the position is set, so the starting point is never among the recorded
  // positions.
  ASSERT_EQ(e.positions.size(), 4u);
  EXPECT_NEAR(e.positions[0].y, 2.5f, 1e-3f);
  EXPECT_NEAR(e.positions[3].y, 10.0f, 1e-3f);
  EXPECT_EQ(e.exits, 1);
  // The traveller keeps its records between passages, so they are cleared to make the indexes
  // below start at 0 again.
  e.positions.clear();
  p.usePortal(e, Direction::Down);
  stepsToPass(mover, e);
  ASSERT_EQ(e.positions.size(), 4u);
  EXPECT_NEAR(e.positions[0].y, 7.5f, 1e-3f) << "the other direction walks the path from its end";
  EXPECT_NEAR(e.positions[3].y, 0.0f, 1e-3f);
}

TEST_F(PortalTest, EventsFireByPositionReadFromTheStartForUpAndFromTheEndOtherwise) {
  auto& mover = level();
  auto& e = spawn<PortalEntity>("Survivor");
  Portal& one = portal(1);
  one.portalEvents = {{"start", 0.0f}, {"middle", 0.5f}, {"end", 1.0f}};
  one.usePortal(e, Direction::Up);
  // A single step takes the progress from 0 to 1 and has to fire everything on the way, in path
  // order. Both ends count, so the event at 0 is not lost even though the traveller starts on it.
  EXPECT_EQ(stepsToPass(mover, e), 1) << "one step: straight to the end, and out";
  ASSERT_EQ(e.events.size(), 3u);
  EXPECT_EQ(e.events[0], std::make_pair(Direction::Up, std::string("start")));
  EXPECT_EQ(e.events[2], std::make_pair(Direction::Up, std::string("end")));

  e.events.clear();
  Portal& four = portal(4);
  // Entering by Down reads positions from the far end: position 1 is at progress 0 and position 0
  // at progress 1. That reverses the order in which the two are listed here.
  four.portalEvents = {{"atZero", 0.0f}, {"atOne", 1.0f}};
  four.usePortal(e, Direction::Down);
  std::vector<int> firedAt;
  for (int i = 1; e.currentPortal(); ++i) {
    // Comparing the number of events before and after each call gives the step in which one fired,
    // counted from 1.
    const std::size_t before = e.events.size();
    mover.moveObjects();
    if (e.events.size() > before) firedAt.push_back(i);
  }
  ASSERT_EQ(e.events.size(), 2u);
  EXPECT_EQ(e.events[0], std::make_pair(Direction::Down, std::string("atOne"))) << "position 1 fires first";
  EXPECT_EQ(e.events[1], std::make_pair(Direction::Down, std::string("atZero")));
  EXPECT_EQ(firedAt, (std::vector<int>{1, 4})) << "position 0 fires in the last step";
}

TEST_F(PortalTest, APortalWithoutDurationPassesInOneStepAndHoldsUpNobody) {
  auto& mover = level();
  auto& first = spawn<PortalEntity>("First");
  auto& second = spawn<PortalEntity>("Second");
  Portal& broken = portal(0);
  Portal& fine = portal(4);
  // The portal without duration is entered first, next to an ordinary one, to show that its
  // traveller does not disturb the other one in the same call.
  broken.usePortal(first, Direction::Up);
  fine.usePortal(second, Direction::Up);
  EXPECT_EQ(mover.movedObjectsCount(), 2);
  mover.moveObjects();
  EXPECT_EQ(first.currentPortal(), nullptr) << "a duration of 0 passes in one step";
  EXPECT_EQ(first.exits, 1);
  EXPECT_NEAR(second.portalValue(), 0.25f, 1e-6f) << "the traveller after it still moves";
  // A traveller the mover does not control is left alone.
  second.setEntityController(nullptr);
  mover.moveObjects();
  EXPECT_NEAR(second.portalValue(), 0.25f, 1e-6f);
}

}  // namespace
}  // namespace enttest
