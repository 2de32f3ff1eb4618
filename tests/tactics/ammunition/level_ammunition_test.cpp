/*
 * Exercises the level's ammunition store from file bytes to spending and restart. Bytes built like
 * the level file are read into the config component, which then becomes the handler's config when
 * told that it has been deserialized. The handler answers whether an action is offered or can be
 * performed, and performing it lowers the amount in the config's entry. The fixture counts the
 * handler's change notifications throughout, and the tests look at the entries directly to see
 * what reading, spending, copying and restoring did to them.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/testing/engine_test.h"
#include "framework/framework_types.h"
#include "scenes/serialization/scene_attributes.h"
#include "simulation/snapshots/component_snapshot_system.h"
#include "simulation/simulation_types.h"
#include "tactics/ammunition/level_ammunition_config.h"
#include "tactics/ammunition/level_ammunition_handler.h"
#include "tactics/tactics_types.h"

namespace {

using Morn::Tactics::LevelAmmunitionConfig;
using Morn::Tactics::LevelAmmunitionConfigEntry;
using Morn::Tactics::LevelAmmunitionHandler;
using Morn::Tactics::WaypointActionType;
using Vt::Serializer::HostSerializer;

class LevelAmmunitionTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Vt::Essentials::registerFrameworkTypes(app().types());
    registerSimulationTypes(app().types());
    registerTacticsTypes(app().types());
    startEmpty();
    handler = &engine::SceneObject::create("Ammunition").addComponent<LevelAmmunitionHandler>();
    config = &engine::SceneObject::create("Level").addComponent<LevelAmmunitionConfig>();
    // The callback is passed by address, so the function object must stay a fixture member that
    // lives as long as the subscription.
    handler->subscribeChanged(Vt::Essentials::DependencyChanged::callable(&count));
  }
  void TearDown() override {
    // Passes the same address as the subscription did, and does so before the base class tears the
    // engine down.
    handler->unsubscribeChanged(Vt::Essentials::DependencyChanged::callable(&count));
    EngineTest::TearDown();
  }

  // What the level file holds in the config's field: count, then (type, initial, amount).
  static std::vector<uint8_t> fileField(std::initializer_list<std::array<int32_t, 3>> entries) {
    // The entry count goes first because the reader needs it to know how many triples follow.
    HostSerializer s;
    HostSerializer::serialize(s, static_cast<int32_t>(entries.size()));
    for (const auto& e : entries)
      for (int32_t v : e) HostSerializer::serialize(s, v);
    return s.byteArray();
  }
  // The scene reader's part: write the field, then tell the component.
  void readLevel(std::vector<uint8_t> bytes) {
    // Uses the scene reader's own member table, so the test covers the same field reading that a
    // level load uses instead of filling the entries by hand.
    const auto* members = Vt::Serializer::SceneMembers::resolve(engine::typeOf<LevelAmmunitionConfig>());
    ASSERT_NE(members, nullptr);
    const auto* field = members->find(0);
    ASSERT_NE(field, nullptr);
    HostSerializer in(std::move(bytes));
    field->read(*config, in);
    // Must follow the field read: this call turns the amounts just read into starting amounts and
    // attaches the config to the handler.
    config->onObjectDeserialized(true);
  }

  LevelAmmunitionHandler* handler = nullptr;
  LevelAmmunitionConfig* config = nullptr;
  int changes = 0;
  std::function<void(Vt::Essentials::IDependencyObject*)> count = [this](Vt::Essentials::IDependencyObject*) {
    ++changes;
  };
};

constexpr int32_t kGrenade = static_cast<int32_t>(WaypointActionType::Throw_Grenade);
constexpr int32_t kBow = static_cast<int32_t>(WaypointActionType::Shoot_Bow);

TEST_F(LevelAmmunitionTest, LevelFileAmountsBecomeTheStartingAmounts) {
  // The grenade triple holds initial 9 and amount 2. After reading, both values are 2, because the
  // amount wins over the stored initial value.
  readLevel(fileField({{kGrenade, 9, 2}, {kBow, 4, 0}}));
  EXPECT_EQ(handler->config(), config);
  ASSERT_EQ(config->entries().size(), 2u);
  EXPECT_EQ(config->entries()[0].ammunition(), 2);
  EXPECT_EQ(config->entries()[0].InitialAmmunition, 2) << "the stored initial value is replaced";
  EXPECT_TRUE(handler->ammunitionInLevel(WaypointActionType::Throw_Grenade));
  EXPECT_FALSE(handler->ammunitionInLevel(WaypointActionType::Shoot_Bow)) << "0 units: not offered";
  EXPECT_FALSE(handler->canPerform(WaypointActionType::Shoot_Bow));
}

TEST_F(LevelAmmunitionTest, SpendingCountsDownPastZeroAndStopsPerforming) {
  readLevel(fileField({{kGrenade, 0, 2}}));
  auto& grenades = config->entries()[0];
  // Reading the level may already have notified, so the test compares with a count taken just
  // before the spend.
  const int before = changes;
  handler->perform(WaypointActionType::Throw_Grenade);
  EXPECT_EQ(grenades.ammunition(), 1);
  EXPECT_GT(changes, before) << "dependants hear of the spend";
  EXPECT_TRUE(handler->canPerform(WaypointActionType::Throw_Grenade));
  handler->perform(WaypointActionType::Throw_Grenade);
  EXPECT_EQ(grenades.ammunition(), 0);
  EXPECT_FALSE(handler->canPerform(WaypointActionType::Throw_Grenade));
  // The two questions differ here: with 0 of 2 units left the action can no longer be performed,
  // yet it is still offered because the level started with some.
  EXPECT_TRUE(handler->ammunitionInLevel(WaypointActionType::Throw_Grenade)) << "still offered for planning";
  // Two decisions passed while one unit was left: both spend.
  handler->perform(WaypointActionType::Throw_Grenade);
  EXPECT_EQ(grenades.ammunition(), -1);
}

TEST_F(LevelAmmunitionTest, TypesWithoutAnEntryOrWithoutNeedFollowTheRules) {
  struct Case {
    WaypointActionType type;
    bool withConfig;
    bool expected;
  };
  // Throw_Radio appears twice to show that a missing config and a config without an entry give
  // opposite answers.
  const Case cases[] = {
      {WaypointActionType::Throw_Radio, false, true},   // no config: unlimited
      {WaypointActionType::Throw_Radio, true, false},   // config without an entry: none granted
      {WaypointActionType::Move, true, true},           // needs no ammunition
      {WaypointActionType::Operate, true, true},
      {WaypointActionType::Shoot_Crossbow, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // The first case clears the handler's config, and reading the level again in the later cases
    // attaches it once more, so the order of the cases does no harm.
    if (c.withConfig)
      readLevel(fileField({{kGrenade, 0, 3}}));
    else
      handler->setAmmunitionConfig(nullptr);
    EXPECT_EQ(handler->canPerform(c.type), c.expected);
    EXPECT_EQ(handler->ammunitionInLevel(c.type), c.expected);
    // Called even where canPerform is false, to show that performing a type without an entry
    // leaves the 3 grenades alone.
    handler->perform(c.type);
    if (c.withConfig) {
      EXPECT_EQ(config->entries()[0].ammunition(), 3) << "other types spend nothing";
    }
  }
}

TEST_F(LevelAmmunitionTest, EntriesRoundTripAndNotifyOnlyOnNewValues) {
  readLevel(fileField({{kGrenade, 0, 2}, {kBow, 0, 5}}));
  // Spending one bow unit makes the current amount 4 and the initial amount 5. Because they
  // differ, the copy shows that both values are written and read back in their own places.
  handler->perform(WaypointActionType::Shoot_Bow);
  HostSerializer out;
  HostSerializer::serialize(out, config->entries());
  HostSerializer in(out.byteArray());
  const auto copy = HostSerializer::deserialize<std::vector<LevelAmmunitionConfigEntry>>(in);
  ASSERT_EQ(copy.size(), 2u);
  EXPECT_EQ(copy[1].action(), WaypointActionType::Shoot_Bow);
  EXPECT_EQ(copy[1].ammunition(), 4);
  EXPECT_EQ(copy[1].InitialAmmunition, 5);

  int entryChanges = 0;
  std::function<void(Vt::Essentials::IDependencyObject*)> onEntry = [&](Vt::Essentials::IDependencyObject*) {
    ++entryChanges;
  };
  auto& grenades = config->entries()[0];
  grenades.subscribeChanged(Vt::Essentials::DependencyChanged::callable(&onEntry));
  // The entry already holds 2, so writing 2 again is no change and notifies nobody; the 7 below
  // notifies exactly once.
  grenades.setAmmunition(2);
  EXPECT_EQ(entryChanges, 0);
  grenades.setAmmunition(7);
  EXPECT_EQ(entryChanges, 1);
  // The callback and its counter are locals, so the subscription has to end before the test
  // returns.
  grenades.unsubscribeChanged(Vt::Essentials::DependencyChanged::callable(&onEntry));
}

TEST_F(LevelAmmunitionTest, RestartGivesBackTheStartingAmounts) {
  using Vt::Snapshots::ComponentSnapshotSystem;
  readLevel(fileField({{kGrenade, 0, 2}, {kBow, 0, 1}}));
  // Taken after reading and before spending, so the snapshot holds the starting amounts 2 and 1.
  // The spends below bring them down to 1 and 0.
  ComponentSnapshotSystem::createSnapshot(0);
  // Keeps the entry's address, because the restore must write into the existing entries;
  // rebuilding the list would leave bindings with dangling pointers.
  const LevelAmmunitionConfigEntry* grenades = &config->entries()[0];
  handler->perform(WaypointActionType::Throw_Grenade);
  handler->perform(WaypointActionType::Shoot_Bow);
  ASSERT_FALSE(handler->canPerform(WaypointActionType::Shoot_Bow));
  ComponentSnapshotSystem::restoreSnapshot(0, true);
  // The snapshots are held by the system and not by this fixture, so they are cleared here, ahead
  // of the remaining checks.
  ComponentSnapshotSystem::clearSnapshots();
  ASSERT_EQ(config->entries().size(), 2u);
  EXPECT_EQ(&config->entries()[0], grenades) << "the same entry: bindings that hold it stay valid";
  EXPECT_EQ(config->entries()[0].ammunition(), 2);
  EXPECT_EQ(config->entries()[1].ammunition(), 1);
  EXPECT_EQ(config->entries()[1].InitialAmmunition, 1);
  EXPECT_TRUE(handler->canPerform(WaypointActionType::Shoot_Bow));
}

TEST_F(LevelAmmunitionTest, TruncatedLevelFieldIsReportedNotHalfRead) {
  auto bytes = fileField({{kGrenade, 0, 2}});
  // The count still promises one entry, but the last value is cut short by two bytes.
  bytes.resize(bytes.size() - 2);
  const auto* field = Vt::Serializer::SceneMembers::resolve(engine::typeOf<LevelAmmunitionConfig>())->find(0);
  HostSerializer in(std::move(bytes));
  // Reads the field directly and leaves out the deserialized call, so the exception comes from the
  // read alone. The entries must stay empty, with no partly read entry left behind.
  EXPECT_THROW(field->read(*config, in), Vt::Serializer::HostSerializerError);
  EXPECT_TRUE(config->entries().empty());
}

}  // namespace
