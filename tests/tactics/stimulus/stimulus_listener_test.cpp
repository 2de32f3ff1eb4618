/*
 * Checks how a listener keeps its interest in sources, how it joins and leaves the stimulus
 * system, and how a snapshot brings its state back. The fixture's helpers place active listeners
 * and sources around one shared system, and the tests then change target and interest on the
 * listener directly, so an evaluation is run only where facing and position are read. Interest
 * entries are made when a source becomes the target and outlive a change of target; disabling the
 * listener drops them.
 */
#include <gtest/gtest.h>

#include "engine/scene/instantiate.h"
#include "simulation/snapshots/component_snapshot_system.h"
#include "tests/tactics/support/perception_test.h"

namespace {

using namespace perceptiontest;

using StimulusListenerTest = PerceptionTest;

TEST_F(StimulusListenerTest, ANewTargetStartsAtFullInterestAndAnOldEntryKeepsItsInterest) {
  auto& l = ears({0, 0});
  auto& a = sound({5, 0}, 10.0f);
  auto& b = sound({6, 0}, 10.0f);
  EXPECT_TRUE(l.interestInCurrentSourceLost());  // no target
  EXPECT_EQ(l.targetValue(), 0.0f);

  l.setTargetSource(&a);
  // With interest at its starting value of 1 the target value equals the base value, 0.5.
  l.TargetBaseValue = 0.5f;
  EXPECT_FLOAT_EQ(l.interestOf(&a).Interest, 1.0f);
  EXPECT_FLOAT_EQ(l.targetValue(), 0.5f);
  // A decrease takes 0.002, so a hundred of them leave about 0.8. That is far enough from 1 to
  // show whether a later return to this source resets the interest.
  for (int i = 0; i < 100; ++i) l.decreaseInterest(&a);
  const float lowered = l.interestOf(&a).Interest;

  l.setTargetSource(&b);
  l.setTargetSource(nullptr);  // clears the target only
  EXPECT_EQ(l.sourceInterests().size(), 2u);
  l.setTargetSource(&a);
  EXPECT_EQ(l.interestOf(&a).Interest, lowered);
  EXPECT_FALSE(l.interestOf(nullptr).Valid);
}

// Interest starts at 1 and loses 0.002 a time: 450 decreases leave about 0.1, which still counts
// as interested, and the next leaves about 0.098, which does not. A change of either the step or
// the threshold moves this count.
TEST_F(StimulusListenerTest, The451stDecreaseDropsBelowTheThresholdAndInterestNeverFallsBelowAFloor) {
  auto& l = ears({0, 0});
  auto& a = sound({5, 0}, 10.0f);
  l.setTargetSource(&a);
  for (int i = 1; i <= 450; ++i) {
    l.decreaseInterest(&a);
    ASSERT_FALSE(l.interestInCurrentSourceLost()) << "after decrease " << i;
  }
  l.decreaseInterest(&a);
  EXPECT_TRUE(l.interestInCurrentSourceLost());
  // A thousand more steps would take off 2.0, far past zero, so the value has to come to rest on
  // the floor of 0.001.
  for (int i = 0; i < 1000; ++i) l.decreaseInterest(&a);
  EXPECT_FLOAT_EQ(l.interestOf(&a).Interest, 0.001f);
  for (int i = 0; i < 1000; ++i) l.increaseInterest(&a);
  EXPECT_FLOAT_EQ(l.interestOf(&a).Interest, 1.0f);
}

TEST_F(StimulusListenerTest, SnapshotInterestsKeepEntriesAndFillMissingValuesWithOne) {
  auto& l = ears({0, 0});
  auto& a = sound({5, 0}, 10.0f);
  auto& b = sound({6, 0}, 10.0f);
  l.setTargetSource(&a);
  l.setTargetSource(&b);
  // Values are matched to entries by position, a first and b second. One value for two entries
  // sets a to 0.25 and gives b the default of 1.
  l.setSnapshotInterests({0.25f});
  EXPECT_EQ(l.snapshotInterests(), (std::vector<float>{0.25f, 1.0f}));
  // With more values than entries the surplus 0.9 is dropped and no entry is made for it.
  l.setSnapshotInterests({0.5f, 0.75f, 0.9f});
  EXPECT_EQ(l.snapshotInterests(), (std::vector<float>{0.5f, 0.75f}));
}

TEST_F(StimulusListenerTest, DisablingForgetsEveryInterestAndUnregisters) {
  auto& l = ears({0, 0});
  auto& a = sound({5, 0}, 10.0f);
  l.setTargetSource(&a);
  EXPECT_EQ(system->allBases().size(), 2u);
  l.sceneObject().setActive(false);
  EXPECT_TRUE(l.sourceInterests().empty());
  EXPECT_EQ(system->allBases().size(), 1u);
  // The group for the observed kind stays in the system with no items left, which is why front()
  // can be used here.
  EXPECT_TRUE(system->listeners(StimulusType::Audio).front().items.empty());
}

TEST_F(StimulusListenerTest, ListenersJoinTheListOfEachObservedKind) {
  auto& l = ears({0, 0}, {StimulusSource::Radio, StimulusSource::Human});
  const auto& kinds = system->listeners(StimulusType::Audio);
  ASSERT_EQ(kinds.size(), 2u);
  EXPECT_EQ(kinds[0].kind, StimulusSource::Radio);
  EXPECT_EQ(kinds[1].kind, StimulusSource::Human);
  EXPECT_EQ(kinds[1].items.front(), &l);
  // The listener stands in two kind groups but is counted once among the bases.
  EXPECT_EQ(system->allBases().size(), 1u);
}

TEST_F(StimulusListenerTest, FacingAndPositionFollowTheTransform) {
  auto& right = eyes({1, 2});
  auto& left = eyes({3, 4}, 45.0f, 5.0f, true);
  evaluate();
  EXPECT_FALSE(right.flipped());
  EXPECT_NEAR(right.forward().x, 1.0f, 1e-5f);
  EXPECT_EQ(right.position(), engine::Vec2(1, 2));
  // A half turn about the y axis points +x at -x.
  EXPECT_TRUE(left.flipped());
  EXPECT_NEAR(left.forward().x, -1.0f, 1e-5f);
  EXPECT_EQ(left.position(), engine::Vec2(3, 4));
}

}  // namespace

namespace {

using namespace perceptiontest;

TEST_F(StimulusListenerTest, SnapshotsGiveBackTargetBaseValueReachAndInterests) {
  auto& l = ears({0, 0});
  auto& a = sound({3, 0}, 10.0f);
  auto& b = sound({-3, 0}, 10.0f);
  l.setTargetSource(&a);
  l.TargetBaseValue = 0.7f;
  l.InReach = true;
  for (int i = 0; i < 10; ++i) l.decreaseInterest(&a);
  Vt::Snapshots::ComponentSnapshotSystem::createSnapshot(0);

  l.setTargetSource(&b);
  l.TargetBaseValue = 0.1f;
  l.InReach = false;
  l.increaseInterest(&b);
  // Interest in a is raised again so that the restore has a changed value to undo.
  for (int i = 0; i < 10; ++i) l.increaseInterest(&a);
  Vt::Snapshots::ComponentSnapshotSystem::restoreSnapshot(0, true);

  EXPECT_EQ(l.targetSource(), &a);
  EXPECT_FLOAT_EQ(l.TargetBaseValue, 0.7f);
  EXPECT_TRUE(l.InReach);
  // The entry of b stays (entries are never removed by a restore) with interest 1.
  ASSERT_EQ(l.sourceInterests().size(), 2u);
  // Ten decreases before the snapshot give 0.98. The entry of b was made after the snapshot, so
  // there is no saved value for it and it gets 1.
  EXPECT_FLOAT_EQ(l.interestOf(&a).Interest, 1.0f - 10 * 0.002f);
  EXPECT_FLOAT_EQ(l.interestOf(&b).Interest, 1.0f);
}

}  // namespace

namespace {

using namespace perceptiontest;

TEST_F(StimulusListenerTest, WithoutAStimulusSystemASenseLogsAndStaysUnregistered) {
  // The fixture's pointer must not be used from here until the new system is assigned below.
  engine::destroyImmediate(system->sceneObject());
  auto& l = ears({0, 0});
  EXPECT_TRUE(log().contains("No singleton component StimulusSystem"));
  EXPECT_NO_THROW(l.sceneObject().setActive(false));  // unregistering without a system is skipped

  system = &engine::SceneObject::create("Stimuli").addComponent<StimulusSystem>();
  // Becoming active again registers the listener with the system created in the meantime.
  l.sceneObject().setActive(true);
  EXPECT_EQ(system->allBases().size(), 1u);
}

}  // namespace
