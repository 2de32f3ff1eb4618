/*
 * Checks that a wait area and a waypoint get their state back from a snapshot, and that a restored
 * area list drops entities that are gone. The fixture adds an event bus, an area and a waypoint to
 * the entity level. The tests record touches by calling the area directly with step numbers, then
 * restore or deserialize and compare the records, the release flag, the visits and the change
 * subscriptions.
 */
#include <gtest/gtest.h>

#include "simulation/snapshots/component_snapshot_system.h"
#include "tactics/areas/wait_area.h"
#include "tactics/areas/waypoint.h"
#include "tactics/events/events_manager.h"
#include "tactics/tactics_types.h"
#include "tests/entities/support/entities_test.h"

namespace {

using Morn::Tactics::WaitArea;
using Morn::Tactics::Waypoint;
using Vt::Snapshots::ComponentSnapshotSystem;

class AreaSnapshotTest : public enttest::EntitiesTest {
 protected:
  void SetUp() override {
    EntitiesTest::SetUp();
    registerTacticsTypes(app().types());
    makeEntityLevel();
    engine::Transform* level = stepper->sceneObject().transform().parent();
    bus = &engine::SceneObject::create("Events", level).addComponent<Morn::EventsManager>();
    area = &engine::SceneObject::create("Area", level).addComponent<WaitArea>();
    area->eventId = "Go";
    waypoint = &engine::SceneObject::create("Waypoint", level).addComponent<Waypoint>();
  }
  void TearDown() override {
    // Snapshots outlive a single test unless cleared, so this runs before the level they describe
    // is torn down.
    ComponentSnapshotSystem::clearSnapshots();
    EntitiesTest::TearDown();
  }
  Morn::EventsManager* bus = nullptr;
  WaitArea* area = nullptr;
  Waypoint* waypoint = nullptr;
};

TEST_F(AreaSnapshotTest, SnapshotZeroGivesBackRecordsReleaseAndVisits) {
  auto& first = spawn<enttest::ProbeEntity>("First");
  auto& second = spawn<enttest::ProbeEntity>("Second");
  // Touched in step 3 and left in step 5, the record stays listed as exited. Its last stay remains
  // 3, since leaving does not count as contact.
  area->entityTouching(first, 3);
  area->entityLeft(first, 5);
  waypoint->setHandledCharacterDecisions({"anna"});
  ComponentSnapshotSystem::createSnapshot(0);

  // Everything from here to the restore must be undone: a second record, the release by the event
  // and the visit of "ben".
  area->entityTouching(second, 6);
  bus->fireEvent("Go");
  waypoint->setHandledCharacterDecisions({"anna", "ben"});
  ComponentSnapshotSystem::restoreSnapshot(0, true);

  ASSERT_EQ(area->intersectingEntities().size(), 1u);
  const auto& r = area->intersectingEntities().front();
  EXPECT_EQ(r.entity.get(), &first);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.lastStayStep, 3);
  EXPECT_EQ(r.enteredStep, 3);
  EXPECT_FALSE(area->triggered());
  EXPECT_EQ(waypoint->handledCharacterDecisions(), std::vector<std::string>{"anna"});

  // The subscriptions moved with the list: only the restored entity reports to the area.
  int changes = 0;
  area->IntersectionsChanged.add([&] { ++changes; });
  // The second entity was listed until the restore, so a leftover subscription would show up here
  // as a change.
  second.setChanged();
  EXPECT_EQ(changes, 0);
  first.setChanged();
  EXPECT_EQ(changes, 1);
}

TEST_F(AreaSnapshotTest, RecordsOfEntitiesNoLongerRegisteredAreLeftOut) {
  auto& gone = spawn<enttest::ProbeEntity>("Gone");
  auto& kept = spawn<enttest::ProbeEntity>("Kept");
  area->entityTouching(gone, 1);
  area->entityTouching(kept, 1);
  Vt::Serializer::HostSerializer out;
  Vt::Serializer::HostSerializer::serialize(out, area->intersectingEntities());
  // Happens between writing and reading, so the bytes still hold two records while only one entity
  // can be found again on reading.
  gone.sceneObject().setActive(false);  // leaves the entity registry
  Vt::Serializer::HostSerializer in(out.byteArray());
  area->setIntersectingEntities(
      Vt::Serializer::HostSerializer::deserialize<std::vector<WaitArea::IntersectingEntity>>(in));
  ASSERT_EQ(area->intersectingEntities().size(), 1u);
  EXPECT_EQ(area->intersectingEntities().front().entity.get(), &kept);
}

}  // namespace
