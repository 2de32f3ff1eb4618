/*
 * Records the marked members of probe components under numbered snapshots, changes the live values
 * and checks what a restore writes back, in which order and to which components. A probe marks its
 * members in `reflect`; recording reads them through fields and getters, and restoring writes them
 * through fields and setters. Setters and callbacks add lines to one shared journal, from which
 * the tests read the order of calls. The fixture empties the journal before each test, and a test
 * that looks at the restore alone empties it again after recording.
 */
#include "simulation/snapshots/component_snapshot_system.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/instantiate.h"
#include "simulation/snapshots/component_snapshot_attribute.h"
#include "simulation/snapshots/component_snapshots.h"
#include "simulation/snapshots/snapshot_component.h"
#include "tests/simulation/support/simulation_test.h"

namespace Vt::Snapshots {
namespace {

// Shared by every probe, and the entries don't say which probe wrote them. Tests with several
// probes can therefore compare only the number of entries.
std::vector<std::string> journal;

// `Busy` is 3 and not 1, so storing an enumerator's position instead of its value would show up
// after a restore.
enum class Mode : int32_t { Idle = 0, Busy = 3 };

class SnapBase : public ASnapshotComponent {
  ENGINE_TYPE(SnapBase, "Tests.SnapBase", ASnapshotComponent)

 public:
  int32_t baseField = 0;
  float baseProp = 0.0f;
  float getBaseProp() const { return baseProp; }
  // Only the setter writes to the journal. A "BaseProp" entry therefore stands for a write during
  // restore, since recording goes through the silent getter.
  void setBaseProp(float v) {
    journal.push_back("BaseProp");
    baseProp = v;
  }
  static void reflect(engine::TypeBuilder<SnapBase>& t) {
    snapshotField(t, "baseField", &SnapBase::baseField);
    snapshotProperty(t, "BaseProp", &SnapBase::getBaseProp, &SnapBase::setBaseProp);
  }
};

// Covers the kinds of member a snapshot has to handle: plain number, list, text, enum, object
// reference and properties with accessors. The second base class supplies the callbacks that run
// around recording and restoring.
class SnapProbe : public SnapBase, public IComplexComponentSnapshot {
  ENGINE_TYPE(SnapProbe, "Tests.SnapProbe", SnapBase)

 public:
  int32_t counter = 0;
  std::vector<int32_t> list;
  std::string text;
  Mode mode = Mode::Idle;
  engine::Ref<engine::Transform> other;
  int32_t level = 0;
  // Not marked in `reflect`, so a restore leaves the count alone and tests can read it afterwards.
  int beforeSnapshots = 0;
  // When this flag or the next one is false, the probe hands out an empty callback, which the
  // system has to skip instead of calling.
  bool giveBeforeCreate = true;
  bool giveAfterRestore = true;
  // Makes the text getter throw, which stands for a property that can't be read while recording.
  bool throwOnText = false;

  int32_t getLevel() const { return level; }
  void setLevel(int32_t v) {
    // Fields are written back before any property: they already hold their values here.
    journal.push_back("Level counter=" + std::to_string(counter) + " base=" + std::to_string(baseField));
    level = v;
  }
  std::string getText() const {
    if (throwOnText) throw engine::NullReferenceError("text is none");
    return text;
  }
  void setText(std::string v) { text = std::move(v); }

  void beforeSnapshot() override { ++beforeSnapshots; }
  SnapshotCallback beforeCreateSnapshot() const override {
    if (!giveBeforeCreate) return {};
    // Receives the snapshot id, so recording snapshot 0 adds "beforeCreate 0". It captures nothing
    // and so doesn't depend on the probe staying alive.
    return [](int32_t id) { journal.push_back("beforeCreate " + std::to_string(id)); };
  }
  SnapshotCallback afterRestoreSnapshot() const override {
    if (!giveAfterRestore) return {};
    return [](int32_t id) { journal.push_back("afterRestore " + std::to_string(id)); };
  }
  // The order of these calls is the order in which the definition lists the members, and one test
  // compares that list by name. `level` and `text` are reached only through their properties, so
  // their accessors run on each read and write.
  static void reflect(engine::TypeBuilder<SnapProbe>& t) {
    snapshotField(t, "counter", &SnapProbe::counter);
    snapshotField(t, "list", &SnapProbe::list);
    snapshotField(t, "mode", &SnapProbe::mode);
    // Marked as a reference: the restore brings back the pointer to the same transform, not a copy
    // of its values.
    snapshotReferenceField(t, "other", &SnapProbe::other);
    snapshotProperty(t, "Level", &SnapProbe::getLevel, &SnapProbe::setLevel);
    snapshotProperty(t, "Text", &SnapProbe::getText, &SnapProbe::setText);
  }
};

// Replaces the default record key with a fixed one, while the marked members and the callbacks
// come from the probe class.
class Keyed : public SnapProbe, public ICustomSnapshotInstanceId {
  ENGINE_TYPE(Keyed, "Tests.KeyedSnapProbe", SnapProbe)

 public:
  int32_t instanceID() const override { return 4242; }
};

class ComponentSnapshotSystemTest : public simtest::SimulationTest {
 protected:
  void SetUp() override {
    SimulationTest::SetUp();
    app().types().add<SnapProbe>();
    // The journal outlives each test object, so entries of an earlier test would otherwise show up
    // here.
    journal.clear();
  }
  SnapProbe& probe(const std::string& name, engine::Transform* parent = nullptr) {
    auto& o = engine::SceneObject::create(name, parent);
    return o.addComponent<SnapProbe>();
  }
  // Derives every value from `v`, so one number tells which fill a value came from. For 3 this
  // gives counter 3, base field 4, base property 3.5, list 3, 6, 9, text "t3", mode `Busy` because
  // 3 is odd, and level 30. It assigns the members directly, so no setter writes to the journal,
  // and it leaves `other` alone.
  static void fill(SnapProbe& p, int32_t v) {
    p.counter = v;
    p.baseField = v + 1;
    p.baseProp = static_cast<float>(v) + 0.5f;
    p.list = {v, v * 2, v * 3};
    p.text = "t" + std::to_string(v);
    p.mode = v % 2 ? Mode::Busy : Mode::Idle;
    p.level = v * 10;
  }
};

TEST_F(ComponentSnapshotSystemTest, RestoreGivesBackEveryMarkedValueAndTheVeryReferencedObject) {
  SnapProbe& p = probe("p");
  auto& target = engine::SceneObject::create("target");
  fill(p, 3);
  p.other = &target.transform();
  ComponentSnapshotSystem::createSnapshot(0);

  // An even number also turns the mode to `Idle`, so no filled value is right by chance before the
  // restore.
  fill(p, 8);
  p.other = nullptr;
  ComponentSnapshotSystem::restoreSnapshot(0, true);

  EXPECT_EQ(p.counter, 3);
  EXPECT_EQ(p.baseField, 4);
  EXPECT_FLOAT_EQ(p.baseProp, 3.5f);
  EXPECT_EQ(p.list, (std::vector<int32_t>{3, 6, 9}));
  EXPECT_EQ(p.text, "t3");
  EXPECT_EQ(p.mode, Mode::Busy);
  EXPECT_EQ(p.level, 30);
  // Compares addresses: an equal copy of the transform would not pass.
  EXPECT_EQ(p.other.get(), &target.transform());
}

TEST_F(ComponentSnapshotSystemTest, FieldsBeforePropertiesOwnTypeBeforeBaseCallbackLast) {
  SnapProbe& p = probe("p");
  fill(p, 5);
  ComponentSnapshotSystem::createSnapshot(0);
  EXPECT_EQ(journal, (std::vector<std::string>{"beforeCreate 0"}));
  EXPECT_EQ(p.beforeSnapshots, 1);
  fill(p, 1);
  // Drops the entry made by recording, so the next comparison sees only the restore.
  journal.clear();
  ComponentSnapshotSystem::restoreSnapshot(0, true);
  // The Level entry already shows base=6, so even the inherited field was written before the first
  // property of the derived type. The text setter writes no entry and is therefore absent here.
  EXPECT_EQ(journal, (std::vector<std::string>{"Level counter=5 base=6", "BaseProp", "afterRestore 0"}));
  EXPECT_EQ(p.beforeSnapshots, 1) << "no before-snapshot call on restore";

  const auto* def = ComponentSnapshots::ComponentSnapshot::definitionOf(p.type(), false);
  ASSERT_NE(def, nullptr);
  std::vector<std::string> names;
  // A star marks members taken over from the base type. They follow the type's own members within
  // the fields and again within the properties.
  for (auto& f : def->fields) names.push_back(f.member->name + (f.inherited ? "*" : ""));
  for (auto& f : def->properties) names.push_back(f.member->name + (f.inherited ? "*" : ""));
  EXPECT_EQ(names, (std::vector<std::string>{"counter", "list", "mode", "other", "baseField*", "Level", "Text", "BaseProp*"}));
}

TEST_F(ComponentSnapshotSystemTest, MissingCallbacksAreSkipped) {
  SnapProbe& p = probe("p");
  p.giveBeforeCreate = false;
  p.giveAfterRestore = false;
  p.counter = 2;
  ComponentSnapshotSystem::createSnapshot(0);
  p.counter = 9;
  ComponentSnapshotSystem::restoreSnapshot(0, true);
  EXPECT_EQ(p.counter, 2);
  // The journal wasn't emptied after recording, so this also shows that no "beforeCreate" entry
  // was made.
  EXPECT_EQ(journal, (std::vector<std::string>{"Level counter=2 base=0", "BaseProp"}));
}

TEST_F(ComponentSnapshotSystemTest, LaterCreateDropsEqualAndHigherIds) {
  probe("p");
  // After 0, 1 and 3, recording 2 drops 3, because a snapshot taken later in time but with a lower
  // id makes the higher ones stale. Left are 0, 1 and 2, and asking for 3 gives a warning.
  for (int id : {0, 1, 3, 2}) ComponentSnapshotSystem::createSnapshot(id);
  EXPECT_EQ(ComponentSnapshotSystem::createdSnapshots(), (std::vector<int32_t>{0, 1, 2}));
  ComponentSnapshotSystem::restoreSnapshot(3, true);
  EXPECT_TRUE(log().contains("[SceneObjectsSnapshotRegistry] Tried to restore invalid snapshot 3", engine::LogType::Warning));
}

TEST_F(ComponentSnapshotSystemTest, RestoringAnUnknownIdWarnsOnlyWhenAsked) {
  SnapProbe& p = probe("p");
  p.counter = 4;
  ComponentSnapshotSystem::createSnapshot(0);
  p.counter = 6;
  ComponentSnapshotSystem::restoreSnapshot(5, false);
  EXPECT_FALSE(log().contains("Tried to restore invalid snapshot"));
  ComponentSnapshotSystem::restoreSnapshot(5, true);
  // The silent attempt before would have made this count 2 if it had warned as well.
  EXPECT_EQ(log().count("[SceneObjectsSnapshotRegistry] Tried to restore invalid snapshot 5"), 1);
  EXPECT_EQ(p.counter, 6);
}

TEST_F(ComponentSnapshotSystemTest, ClearedStoreRestoresNothingUntilTheNextRecording) {
  SnapProbe& p = probe("p");
  p.counter = 1;
  ComponentSnapshotSystem::createSnapshot(0);
  ComponentSnapshotSystem::clearSnapshots();
  EXPECT_TRUE(ComponentSnapshotSystem::createdSnapshots().empty());
  p.counter = 7;
  ComponentSnapshotSystem::restoreSnapshot(0, false);
  EXPECT_EQ(p.counter, 7);
  // Clearing doesn't block the store: id 0 is recorded anew with counter 7, and the change to 8 is
  // then undone.
  ComponentSnapshotSystem::createSnapshot(0);
  p.counter = 8;
  ComponentSnapshotSystem::restoreSnapshot(0, false);
  EXPECT_EQ(p.counter, 7);
}

TEST_F(ComponentSnapshotSystemTest, RecordingAgainOverwritesTheValuesOfThatId) {
  SnapProbe& p = probe("p");
  fill(p, 1);
  ComponentSnapshotSystem::createSnapshot(0);
  fill(p, 2);
  ComponentSnapshotSystem::createSnapshot(0);
  fill(p, 3);
  ComponentSnapshotSystem::restoreSnapshot(0, false);
  EXPECT_EQ(p.counter, 2);
  EXPECT_EQ(p.list, (std::vector<int32_t>{2, 4, 6}));
  // There is one record for each component, not one for each recording, so recording the same id
  // twice leaves the count at 1.
  EXPECT_EQ(ComponentSnapshots::recordCount(), 1u);
}

TEST_F(ComponentSnapshotSystemTest, CollectsInactiveAndDisabledComponentsDepthFirst) {
  SnapProbe& a = probe("a");
  SnapProbe& child = probe("a/child", &a.transform());
  SnapProbe& b = probe("b");
  child.sceneObject().setActive(false);
  b.setEnabled(false);
  auto all = ComponentSnapshotSystem::getSnapshotComponents();
  std::vector<engine::Component*> mine;
  for (auto* c : all)
    if (dynamic_cast<SnapProbe*>(c)) mine.push_back(c);
  // The child comes before the second root, which shows the depth-first order. The inactive object
  // and the disabled component are both in the list.
  EXPECT_EQ(mine, (std::vector<engine::Component*>{&a, &child, &b}));
  child.counter = 3;
  ComponentSnapshotSystem::createSnapshot(0);
  child.counter = 4;
  ComponentSnapshotSystem::restoreSnapshot(0, false);
  EXPECT_EQ(child.counter, 3);
}

TEST_F(ComponentSnapshotSystemTest, ComponentsAddedOrRemovedBetweenRecordingsFollowTheNewList) {
  SnapProbe& kept = probe("kept");
  SnapProbe& removed = probe("removed");
  ComponentSnapshotSystem::createSnapshot(0);
  engine::destroyImmediate(removed.sceneObject());
  SnapProbe& added = probe("added");
  added.counter = 11;
  kept.counter = 5;
  ComponentSnapshotSystem::createSnapshot(0);
  const auto& list = ComponentSnapshotSystem::snapshotComponents(0);
  int probes = 0;
  for (auto& r : list) probes += dynamic_cast<SnapProbe*>(r.get()) != nullptr;
  // Recording id 0 again builds its list afresh: `kept` and `added` are in it, the destroyed probe
  // is not.
  EXPECT_EQ(probes, 2);
  SnapProbe& late = probe("late");
  late.counter = 21;
  kept.counter = 6;
  added.counter = 12;
  ComponentSnapshotSystem::restoreSnapshot(0, false);
  EXPECT_EQ(kept.counter, 5);
  EXPECT_EQ(added.counter, 11);
  EXPECT_EQ(late.counter, 21) << "created after the recording: untouched";
}

TEST_F(ComponentSnapshotSystemTest, ComponentDestroyedAfterRecordingIsSkippedOnRestore) {
  SnapProbe& first = probe("first");
  SnapProbe& gone = probe("gone");
  SnapProbe& last = probe("last");
  first.counter = 1;
  gone.counter = 2;
  last.counter = 3;
  ComponentSnapshotSystem::createSnapshot(0);
  journal.clear();
  first.counter = last.counter = 0;
  // The recorded list still has an entry for this component. The restore has to pass over it and
  // go on to `last`, which was recorded after it.
  engine::destroyImmediate(gone.sceneObject());
  ComponentSnapshotSystem::restoreSnapshot(0, true);
  EXPECT_EQ(first.counter, 1);
  EXPECT_EQ(last.counter, 3);
  EXPECT_EQ(journal.size(), 6u) << "two components restored, each with two setters and the callback";
}

TEST_F(ComponentSnapshotSystemTest, AMemberThatCannotBeReadIsLoggedAndTheRestStillRecorded) {
  SnapProbe& bad = probe("bad");
  SnapProbe& good = probe("good");
  bad.throwOnText = true;
  bad.text = "kept";
  bad.counter = 1;
  good.counter = 2;
  good.text = "g";
  ComponentSnapshotSystem::createSnapshot(0);
  // Exactly one error: only the bad probe's text failed, and the same member of the good probe was
  // still read.
  EXPECT_EQ(log().count("[ComponentSnapshots] Could not record \"Text\"", engine::LogType::Error), 1);
  // A failed member doesn't cancel the snapshot, so id 0 counts as created and can be restored.
  EXPECT_EQ(ComponentSnapshotSystem::createdSnapshots(), (std::vector<int32_t>{0}));
  bad.throwOnText = false;
  bad.counter = 10;
  bad.text = "changed";
  bad.level = 99;
  good.counter = 20;
  good.text = "x";
  ComponentSnapshotSystem::restoreSnapshot(0, true);
  EXPECT_EQ(bad.counter, 1);
  EXPECT_EQ(bad.level, 0) << "members after the bad one were recorded";
  EXPECT_EQ(bad.text, "changed") << "the unrecorded member is left as it is";
  EXPECT_EQ(good.counter, 2);
  EXPECT_EQ(good.text, "g");
}

TEST_F(ComponentSnapshotSystemTest, CustomInstanceIdKeysTheRecord) {
  auto& o = engine::SceneObject::create("keyed");
  auto& k = o.addComponent<Keyed>();
  // The key comes from the overridden `instanceID`, before anything has been recorded.
  EXPECT_EQ(ComponentSnapshots::keyOf(k), 4242);
  k.counter = 3;
  ComponentSnapshotSystem::createSnapshot(0);
  ASSERT_NE(ComponentSnapshots::find(k), nullptr);
  // The flag is set because the class inherits the callback interface from the probe.
  EXPECT_TRUE(ComponentSnapshots::find(k)->isComplexComponent);
  k.counter = 5;
  ComponentSnapshotSystem::restoreSnapshot(0, false);
  EXPECT_EQ(k.counter, 3);
}

}  // namespace
}  // namespace Vt::Snapshots
