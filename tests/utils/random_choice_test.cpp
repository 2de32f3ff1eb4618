/*
 * Draws from weighted lists and checks both the picks and the bookkeeping behind them: the weight
 * sum, each entry's share and the running sums, which must follow changes made by add and set. The
 * list tests build their data through listOf and draw with a seeded RandomEngine, so a failure
 * repeats on the next run. The remaining tests cover factorials and combinations, the half-open
 * ranges of RandomGenerator, and RandomHelper. RandomHelper keeps one generator state behind
 * static calls, so its tests call initState first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "utils/probability_list.h"
#include "utils/random_helper.h"

namespace {
using namespace Vt::Essentials::Math;

// Entries are added in the order of the braces, and the tests rely on that when they index list[0]
// or list[1].
ProbabilityList<std::string> listOf(std::initializer_list<std::pair<const char*, double>> entries) {
  ProbabilityList<std::string> list;
  for (const auto& [name, weight] : entries) list.add(name, weight);
  return list;
}

// With weights 1 and 3, about 10000 of the 40000 draws are rare and 30000 common, a ratio of 3.
// The ratio's standard deviation is near 0.035, so the tolerance of 0.2 leaves ample room for
// another seed or engine.
TEST(ProbabilityListTest, DrawsFollowTheWeights) {
  auto list = listOf({{"rare", 1}, {"common", 3}, {"never", 0}});
  RandomEngine random(12345);
  int rare = 0, common = 0;
  const int n = 40000;
  for (int i = 0; i < n; ++i) {
    const std::string pick = list.getRandomElement(random);
    ASSERT_NE(pick, "never");
    // An empty string is what a draw gives when it finds no entry, so here it would mean that a
    // draw missed the whole list.
    ASSERT_FALSE(pick.empty());
    (pick == "rare" ? rare : common)++;
  }
  EXPECT_NEAR(static_cast<double>(common) / rare, 3.0, 0.2);
}

// The weights 1 and 3 give shares of 0.25 and 0.75. The summed value of an entry includes its own
// share, so the last one must reach 1.0.
TEST(ProbabilityListTest, NormalisationValues) {
  auto list = listOf({{"a", 1}, {"b", 3}});
  EXPECT_DOUBLE_EQ(list.probabilityValueSum(), 4.0);
  EXPECT_DOUBLE_EQ(list[0].normalizedProbability, 0.25);
  EXPECT_DOUBLE_EQ(list[0].summedProbability, 0.25);
  EXPECT_DOUBLE_EQ(list[1].summedProbability, 1.0);
  // Adding weight 4 must rescale the entries already present: b now ends at (1 + 3) / 8 = 0.5,
  // where a stale value would still be 1.0.
  list.add("c", 4);
  EXPECT_DOUBLE_EQ(list.probabilityValueSum(), 8.0);
  EXPECT_DOUBLE_EQ(list[1].summedProbability, 0.5);
}

// Having nothing to draw is an ordinary result, told by an empty string, a null pointer or an
// empty optional depending on the method. Only indexing throws.
TEST(ProbabilityListTest, NothingToDraw) {
  RandomEngine random(1);
  auto zeros = listOf({{"a", 0}, {"b", 0}});
  EXPECT_EQ(zeros.getRandomElement(random), "");
  EXPECT_EQ(zeros.drawEntry(random), nullptr);
  auto negative = listOf({{"a", -1}});
  EXPECT_EQ(negative.drawEntry(random), nullptr);

  ProbabilityList<std::string> empty;
  EXPECT_EQ(empty.count(), 0);
  EXPECT_EQ(empty.getRandomElement(random), "");
  // The predicates accept anything, so these results come from the list being empty and not from
  // the filter.
  EXPECT_EQ(empty.find([](const auto&) { return true; }), nullptr);
  EXPECT_FALSE(empty.findAll([](const auto&) { return true; }).has_value());
  EXPECT_FALSE(empty.remove([](const auto&) { return true; }));
  EXPECT_FALSE(empty.getRandomElements(random, 1).has_value());
  EXPECT_THROW(empty[0], engine::IndexOutOfRangeError);
  EXPECT_EQ(empty.begin(), empty.end());
}

TEST(ProbabilityListTest, RemoveClearAndEnumerate) {
  auto list = listOf({{"a", 1}, {"b", 1}, {"c", 1}});
  EXPECT_TRUE(list.remove([](const auto& e) { return e.data == "c"; }));
  EXPECT_FALSE(list.remove([](const auto& e) { return e.data == "zzz"; }));
  RandomEngine random(7);
  std::set<std::string> seen;
  // With two equal weights, 500 draws miss one of them with a chance of about 2 to the power of
  // -499, so the set shows exactly which entries can still be drawn.
  for (int i = 0; i < 500; ++i) seen.insert(list.getRandomElement(random));
  EXPECT_EQ(seen, (std::set<std::string>{"a", "b"}));
  EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()), (std::vector<std::string>{"a", "b"}));
  auto found = list.findAll([](const auto& e) { return e.data != "a"; });
  ASSERT_TRUE(found.has_value());
  ASSERT_EQ(found->size(), 1u);
  EXPECT_EQ((*found)[0]->data, "b");
  list.clear();
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.begin(), list.end());
  EXPECT_THROW(list[0], engine::IndexOutOfRangeError);
}

// Replacing b (weight 1) by z (weight 3) moves the sum from 2 to 4, so the untouched entry a drops
// from 0.5 to 0.25.
TEST(ProbabilityListTest, IndexerWriteRenormalises) {
  auto list = listOf({{"a", 1}, {"b", 1}});
  EXPECT_DOUBLE_EQ(list[1].summedProbability, 1.0);
  list.set(1, std::make_shared<DataWithProbability<std::string>>("z", 3));
  EXPECT_DOUBLE_EQ(list[0].normalizedProbability, 0.25);
  EXPECT_EQ(list[1].data, "z");
  // Index 2 is one past the end. The error must be about the index even though the entry passed is
  // null.
  EXPECT_THROW(list.set(2, nullptr), engine::IndexOutOfRangeError);
}

// Drawn entries must not come up again within one call, yet must be back for the next. If a round
// left them switched off, later rounds would run out of entries. With repeats allowed, about 30 of
// 64 pairs would be equal, so 200 rounds would reveal it.
TEST(ProbabilityListTest, ManyWithoutRepetition) {
  auto list = listOf({{"a", 1}, {"b", 5}, {"c", 2}});
  RandomEngine random(99);
  for (int round = 0; round < 200; ++round) {
    auto picks = list.getRandomElements(random, 2, true);
    ASSERT_TRUE(picks.has_value());
    ASSERT_EQ(picks->size(), 2u);
    ASSERT_NE((*picks)[0], (*picks)[1]);
    ASSERT_FALSE((*picks)[0].empty());
    ASSERT_FALSE((*picks)[1].empty());
  }
  // Afterwards every entry draws with its configured weight again.
  EXPECT_DOUBLE_EQ(list.probabilityValueSum(), 8.0);
  for (int i = 0; i < 3; ++i) EXPECT_GT(list[i].probability(), 0);
  // All three at once: each exactly once.
  auto all = list.getRandomElements(random, 3, true);
  ASSERT_TRUE(all.has_value());
  std::sort(all->begin(), all->end());
  EXPECT_EQ(*all, (std::vector<std::string>{"a", "b", "c"}));
  // Four distinct picks from three entries are impossible, and the call then returns no value
  // instead of a shorter list.
  EXPECT_FALSE(list.getRandomElements(random, 4, true).has_value());
  auto withRepeats = list.getRandomElements(random, 4, false);
  ASSERT_TRUE(withRepeats.has_value());
  EXPECT_EQ(withRepeats->size(), 4u);
  for (const auto& s : *withRepeats) EXPECT_FALSE(s.empty());
}

// A multi-draw without repetition enables the entries again when it ends, including one that the
// caller had disabled beforehand. A manual disable therefore lasts only until such a call.
TEST(ProbabilityListTest, DisabledEntriesAreReEnabledAfterAMultiDraw) {
  auto list = listOf({{"a", 1}, {"b", 1}});
  list[0].disable();
  RandomEngine random(3);
  for (int i = 0; i < 50; ++i) ASSERT_EQ(list.getRandomElement(random), "b");
  list.getRandomElements(random, 1, true);
  EXPECT_DOUBLE_EQ(list[0].probability(), 1.0);
  // Writing the weight changes only the configured weight until the next enable.
  list[1].setProbability(5);
  EXPECT_DOUBLE_EQ(list[1].probability(), 1.0);
  list[1].enable();
  EXPECT_DOUBLE_EQ(list[1].probability(), 5.0);
}

// Arguments below 1 give a factorial of 1. 20! is the largest factorial that fits a signed 64-bit
// integer, which bounds the range where combination can work from factorials. Asking for more
// items than exist, as in (1, 5), gives 1 and not the mathematical 0.
TEST(StatisticsTest, Combinatorics) {
  EXPECT_EQ(Statistics::factorial(0), 1);
  EXPECT_EQ(Statistics::factorial(1), 1);
  EXPECT_EQ(Statistics::factorial(-3), 1);
  EXPECT_EQ(Statistics::factorial(5), 120);
  EXPECT_EQ(Statistics::factorial(20), 2432902008176640000LL);
  EXPECT_EQ(Statistics::combination(5, 2), 10);
  EXPECT_EQ(Statistics::combination(1, 5), 1);
  EXPECT_EQ(Statistics::combination(20, 10), 184756);
  EXPECT_DOUBLE_EQ(Statistics::binomialProbability(2, 1, 0.5), 0.5);
  EXPECT_DOUBLE_EQ(Statistics::binomialProbability(3, 3, 0.5), 0.125);
  // Far beyond 20! the factorials wrap to zero: an error, not a crash.
  EXPECT_THROW(Statistics::combination(70, 2), engine::ArgumentOutOfRangeError);
}

TEST(RandomGeneratorTest, Ranges) {
  RandomEngine random(5);
  for (int i = 0; i < 10000; ++i) {
    const double d = RandomGenerator::nextDouble(random);
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
    const int v = RandomGenerator::nextInt(random, -2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
  }
  // Equal bounds leave no value in the half-open range, so the bound itself is returned.
  EXPECT_EQ(RandomGenerator::nextInt(random, 4, 4), 4);
  const double r = RandomGenerator::range(10.0, 20.0);
  EXPECT_GE(r, 10.0);
  EXPECT_LT(r, 20.0);
}

// The first value after initState(11) is noted, then the state is reset and two seeded draws are
// made. If those consumed or replaced the shared state, the following value() would differ from
// the noted one.
TEST(RandomHelperTest, SeededDrawDoesNotDisturbTheSequence) {
  RandomHelper::initState(11);
  const float expectedNext = RandomHelper::value();
  RandomHelper::initState(11);
  const float first = RandomHelper::randomRangeWithSeed(77, 0.0f, 100.0f);
  const float second = RandomHelper::randomRangeWithSeed(77, 0.0f, 100.0f);
  EXPECT_EQ(first, second);
  EXPECT_EQ(RandomHelper::value(), expectedNext);
  EXPECT_NE(RandomHelper::randomRangeWithSeed(78, 0.0f, 100.0f), first);
}

TEST(RandomHelperTest, GeometricDrawsAndColours) {
  RandomHelper::initState(3);
  for (int i = 0; i < 2000; ++i) {
    ASSERT_NEAR(RandomHelper::onUnitSphere().magnitude(), 1.0f, 1e-4f);
    ASSERT_LE(RandomHelper::insideUnitSphere().magnitude(), 1.0f + 1e-4f);
    const auto q = RandomHelper::rotationUniform();
    ASSERT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-4f);
    const auto r = RandomHelper::rotation();
    ASSERT_NEAR(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w, 1.0f, 1e-4f);
    // Each minimum equals its maximum, which removes the randomness and leaves an exact colour to
    // compare. The last pair is the alpha range.
    const auto c = RandomHelper::colorHSV(0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.5f, 0.5f);  // pure red
    ASSERT_FLOAT_EQ(c.r, 1.0f);
    ASSERT_FLOAT_EQ(c.g, 0.0f);
    ASSERT_FLOAT_EQ(c.a, 0.5f);
    // Hue is free here, but a saturation of 0 makes it irrelevant and leaves a grey of brightness
    // 0.5. Without an alpha range, alpha is 1.
    const auto grey = RandomHelper::colorHSV(0.0f, 1.0f, 0.0f, 0.0f, 0.5f, 0.5f);
    ASSERT_FLOAT_EQ(grey.r, 0.5f);
    ASSERT_FLOAT_EQ(grey.b, 0.5f);
    ASSERT_FLOAT_EQ(grey.a, 1.0f);
  }
  const auto green = RandomHelper::colorHSV(1.0f / 3.0f, 1.0f / 3.0f, 1, 1, 1, 1);
  EXPECT_NEAR(green.g, 1.0f, 1e-5f);
  EXPECT_NEAR(green.r, 0.0f, 1e-5f);
}

}  // namespace
