/*
 * Checks how listening senses pick, keep and forget sound sources, and how sources age and scale.
 * The tests place listeners and sounds, run whole evaluations and then read the listener's target,
 * reach, base value and interest. Base value measures how loud a sound arrives now, while interest
 * is a per-source memory that rises and falls by small steps. Some tests lower the interest by
 * hand between evaluations to reach a state that would otherwise take hundreds of steps.
 */
#include <gtest/gtest.h>

#include "simulation/spawning/global_entity_instantiator.h"
#include "tests/tactics/support/perception_test.h"

namespace {

using namespace perceptiontest;
using Vt::GameSDK::ConsistentPhysics::GlobalEntityInstantiator;

using HearingTest = PerceptionTest;

// The arriving value is volume * (radius - distance) / radius. In the first case that is 5 * 7 /
// 10 = 3.5 against 1 * 6 / 10 = 0.6. In the second the first sound arrives at 9 and the other at
// about 0.1, yet the other wins because it lies within 0.01 of the listener. In the tie both
// arrive at 0.8.
TEST_F(HearingTest, ANearbySourceWinsOverALouderOneAndTiesKeepTheEarlierSource) {
  struct Case {
    const char* name;
    engine::Vec2 first, second;
    float firstVolume, secondVolume, firstRadius, secondRadius;
    int expected;  // 0 first, 1 second, -1 none
  };
  const Case cases[] = {
      {"louder first", {3, 0}, {4, 0}, 5.0f, 1.0f, 10.0f, 10.0f, 0},
      {"within 0.01 wins", {1, 0}, {0.005f, 0}, 10.0f, 0.1f, 10.0f, 10.0f, 1},
      {"tie keeps earlier", {2, 0}, {-2, 0}, 1.0f, 1.0f, 10.0f, 10.0f, 0},
      {"radius 0 never", {0.5f, 0}, {20, 0}, 1.0f, 1.0f, 0.0f, 1.0f, -1},
      {"out of earshot", {11, 0}, {12, 0}, 1.0f, 1.0f, 10.0f, 10.0f, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& l = ears({0, 0});
    auto& a = sound(c.first, c.firstRadius, StimulusSource::Human, c.firstVolume);
    auto& b = sound(c.second, c.secondRadius, StimulusSource::Human, c.secondVolume);
    evaluate();
    AStimulusSource* expected = c.expected == 0 ? static_cast<AStimulusSource*>(&a) : c.expected == 1 ? &b : nullptr;
    EXPECT_EQ(l.targetSource(), expected);
    EXPECT_EQ(l.InReach, expected != nullptr);
    // Switches this case's objects off so that they cannot be heard, or listen, in the next case.
    for (engine::Component* o : {static_cast<engine::Component*>(&l), static_cast<engine::Component*>(&a),
                                 static_cast<engine::Component*>(&b)})
      o->sceneObject().setActive(false);
  }
}

TEST_F(HearingTest, BaseValueIsVolumeScaledByDistanceInsideTheRadius) {
  auto& l = ears({0, 0});
  auto& a = sound({2.5f, 0}, 10.0f, StimulusSource::Human, 2.0f);
  evaluate();
  ASSERT_EQ(l.targetSource(), &a);
  EXPECT_FLOAT_EQ(l.TargetBaseValue, 2.0f * 7.5f / 10.0f);
  EXPECT_FLOAT_EQ(l.interestOf(&a).Interest, 1.0f);
}

TEST_F(HearingTest, APermanentTargetOutOfEarshotGainsInterestATemporaryOneIsSlowlyForgotten) {
  auto& l = ears({0, 0});
  auto& loop = sound({3, 0}, 10.0f);
  evaluate();
  ASSERT_EQ(l.targetSource(), &loop);
  moveTo(loop, {30, 0});
  // Interest is capped at 1, so it is lowered first; otherwise the rise checked below could not
  // show.
  for (int i = 0; i < 10; ++i) l.decreaseInterest(&loop);
  const float before = l.interestOf(&loop).Interest;
  evaluate();
  EXPECT_EQ(l.targetSource(), &loop);
  EXPECT_FALSE(l.InReach);
  EXPECT_GT(l.interestOf(&loop).Interest, before);

  // This pair stands 100 units away from the first one, so neither listener hears the other's
  // sound. The last curve key at 1000 keeps the temporary sound from expiring during the test.
  auto& other = ears({100, 0});
  auto& shot = sound({103, 0}, 10.0f, StimulusSource::Human, 1.0f, false, 1000.0f);
  evaluate();
  ASSERT_EQ(other.targetSource(), &shot);
  moveTo(shot, {200, 0});
  evaluate();
  EXPECT_FALSE(other.InReach);
  EXPECT_FLOAT_EQ(other.interestOf(&shot).Interest, 1.0f - 0.002f);
}

TEST_F(HearingTest, AForgottenTemporarySoundIsNotTakenUpAgain) {
  auto& l = ears({0, 0});
  auto& current = sound({-4, 0}, 10.0f, StimulusSource::Human, 0.5f);
  auto& shot = sound({3, 0}, 10.0f, StimulusSource::Human, 1.0f, false, 1000.0f);
  l.setTargetSource(&shot);
  // At 0.002 per call, 500 calls use up the full starting interest of 1.
  for (int i = 0; i < 500; ++i) l.decreaseInterest(&shot);
  l.setTargetSource(nullptr);

  // Without a target: taken, then undone in the same completion.
  current.sceneObject().setActive(false);
  evaluate();
  EXPECT_EQ(l.targetSource(), nullptr);
  EXPECT_FALSE(l.InReach);

  // Louder than the current target: replaces it and is dropped, leaving no target at all.
  current.sceneObject().setActive(true);
  l.setTargetSource(&current);
  // A tiny base value lets the forgotten shot, arriving at 1 * 7 / 10 = 0.7, beat the current
  // target.
  l.TargetBaseValue = 0.01f;
  evaluate();
  EXPECT_EQ(l.targetSource(), nullptr);
  EXPECT_FALSE(l.InReach);
}

TEST_F(HearingTest, ArrivingWithinOneUnitCostsInterestUntilTheTargetIsDropped) {
  auto& l = ears({0, 0});
  // The sound is about 3.04 units away in a straight line but 0.5 along x, so arriving is judged
  // by the horizontal distance.
  auto& a = sound({0.5f, 3}, 10.0f);
  evaluate();
  ASSERT_EQ(l.targetSource(), &a);
  // Each step: +0.002 for hearing it (capped at 1), -0.002 for being close: it holds just below 1 ...
  evaluate(5);
  EXPECT_FLOAT_EQ(l.interestOf(&a).Interest, 1.0f - 0.002f);
  EXPECT_TRUE(l.InReach);
  // ... until something else lowers it below the threshold: then it is dropped at once.
  for (int i = 0; i < 452; ++i) l.decreaseInterest(&a);
  evaluate();
  EXPECT_EQ(l.targetSource(), nullptr);
  EXPECT_FALSE(l.InReach);
}

TEST_F(HearingTest, AListenerOfTwoKindsIsReplacedByTheSecondJobOnlyWhenLouder) {
  auto& l = ears({0, 0}, {StimulusSource::Human, StimulusSource::Radio});
  auto& human = sound({5, 0}, 10.0f, StimulusSource::Human);
  auto& quietRadio = sound({-6, 0}, 10.0f, StimulusSource::Radio);
  evaluate();
  // One pair per observed source kind. The human sound arrives at 0.5 and the quiet radio at 0.4,
  // so the second pair does not take over; the loud radio arrives at 3 * 9 / 10 = 2.7 and does.
  ASSERT_EQ(system->lastEvaluatedPairs().size(), 2u);
  EXPECT_EQ(l.targetSource(), &human);

  auto& loudRadio = sound({-1, 0}, 10.0f, StimulusSource::Radio, 3.0f);
  evaluate();
  EXPECT_EQ(l.targetSource(), &loudRadio);
  (void)quietRadio;
}

TEST_F(HearingTest, AnEmptiedKindIsStillEvaluated) {
  auto& l = ears({0, 0});
  auto& a = sound({5, 0}, 10.0f);
  a.sceneObject().setActive(false);
  // Set by hand so that the check below fails if the evaluation skips a kind whose last source has
  // gone.
  l.InReach = true;
  evaluate();
  ASSERT_EQ(system->lastEvaluatedPairs().size(), 1u);
  EXPECT_FALSE(l.InReach);
}

TEST_F(HearingTest, TemporarySourcesLiveForTheirCurvePlusOneEvaluation) {
  struct Case {
    const char* name;
    float lastKey;
    bool permanent;
    int evaluationsBeforeDestroy;  // -1: never
  };
  const Case cases[] = {{"last key at 0, once", 0.0f, false, 1}, {"last key at 3", 3.0f, false, 4}, {"loop", 3.0f, true, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& s = sound({0, 0}, 1.0f, StimulusSource::Human, 1.0f, c.permanent, c.lastKey);
    EXPECT_EQ(s.permanent(), c.permanent);
    const std::size_t before = GlobalEntityInstantiator::queuedCount();
    int evaluations = 0;
    // Compares against the count taken before the loop, since earlier cases may have left entries
    // in the queue. The limit of 20 ends the loop for the permanent source, which is not queued.
    while (GlobalEntityInstantiator::queuedCount() == before && evaluations < 20) {
      evaluate();
      ++evaluations;
    }
    EXPECT_EQ(evaluations, c.evaluationsBeforeDestroy < 0 ? 20 : c.evaluationsBeforeDestroy);
    s.sceneObject().setActive(false);
  }
}

TEST_F(HearingTest, ExternalEvaluatorsScaleRadiusAndVolume) {
  auto& s = sound({0, 0}, 4.0f, StimulusSource::Human, 2.0f);
  s.ExternalRadiusMultiplicatorEvaluator.add([] { return 10.0f; });
  s.ExternalRadiusMultiplicatorEvaluator.add([] { return 0.5f; });  // the last one counts
  auto token = s.ExternalVolumeMultiplicatorEvaluator.add([] { return 3.0f; });
  evaluate();
  EXPECT_FLOAT_EQ(s.radius(), 2.0f);
  EXPECT_FLOAT_EQ(s.centerVolume(), 6.0f);
  // The token identifies the evaluator to take out; without it the volume falls back from 2 * 3 =
  // 6 to its own 2.
  s.ExternalVolumeMultiplicatorEvaluator.remove(token);
  evaluate();
  EXPECT_FLOAT_EQ(s.centerVolume(), 2.0f);
}

}  // namespace
