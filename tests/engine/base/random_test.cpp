/*
 * Checks the shared random generator: seeding, saving and restoring its state, the limits of its
 * ranges and a rough evenness of its integers. The state is static and outlives a test, so each
 * test seeds it before drawing and does not depend on which test ran earlier.
 */
#include "engine/base/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/base/static_reset.h"

namespace {

// Seeds the shared generator again on each call, so equal seeds start the same sequence. It leaves
// the generator count words further on.
std::vector<uint32_t> drawWords(int seed, int count) {
  engine::Random::initState(seed);
  std::vector<uint32_t> out;
  for (int i = 0; i < count; ++i) out.push_back(engine::Random::nextUInt());
  return out;
}

TEST(RandomTest, SameSeedGivesSameSequenceAndOtherSeedsDiffer) {
  const auto a = drawWords(42, 64);
  const auto b = drawWords(42, 64);
  const auto c = drawWords(43, 64);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  // A degenerate generator would repeat one word.
  EXPECT_NE(a[0], a[1]);
}

TEST(RandomTest, SavedStateReplaysTheSequence) {
  engine::Random::initState(7);
  // One draw before saving puts the saved state in the middle of a sequence, not at a fresh seed.
  engine::Random::value();
  const auto saved = engine::Random::state();
  const float f1 = engine::Random::value();
  const int i1 = engine::Random::range(0, 1000);
  engine::Random::range(-5.0f, 5.0f);
  engine::Random::setState(saved);
  EXPECT_EQ(engine::Random::state(), saved);
  // Exact equality is right for the floats here, since the same state must give the same bits.
  EXPECT_EQ(engine::Random::value(), f1);
  EXPECT_EQ(engine::Random::range(0, 1000), i1);
}

TEST(RandomTest, ZeroSeedStateIsNotAllZero) {
  // xorshift with an all-zero state would answer zero for ever.
  engine::Random::initState(0);
  const auto s = engine::Random::state();
  EXPECT_FALSE(s.s0 == 0 && s.s1 == 0 && s.s2 == 0 && s.s3 == 0);
  bool anyNonZero = false;
  for (int i = 0; i < 8; ++i) anyNonZero |= engine::Random::nextUInt() != 0;
  EXPECT_TRUE(anyNonZero);
}

TEST(RandomTest, StaticResetRestoresTheStartState) {
  engine::Random::initState(0);
  const auto start = engine::Random::state();
  // Another seed and one draw move the state away from the start, so the reset has something to
  // undo.
  engine::Random::initState(555);
  engine::Random::nextUInt();
  engine::StaticReset::resetAll();
  EXPECT_EQ(engine::Random::state(), start);
}

TEST(RandomTest, DrawsStayInTheirRanges) {
  engine::Random::initState(1234);
  bool sawMin = false, sawMaxMinusOne = false;
  for (int i = 0; i < 20000; ++i) {
    const float v = engine::Random::value();
    ASSERT_GE(v, 0.0f);
    // The float draws may reach their upper bound, while the integer range below leaves its upper
    // bound out.
    ASSERT_LE(v, 1.0f);
    const int r = engine::Random::range(-3, 4);
    ASSERT_GE(r, -3);
    ASSERT_LT(r, 4);
    sawMin |= r == -3;
    sawMaxMinusOne |= r == 3;
    const float f = engine::Random::range(0.1f, 0.3f);
    ASSERT_GE(f, 0.1f);
    ASSERT_LE(f, 0.3f);
    const auto p = engine::Random::insideUnitCircle();
    // The small allowance covers rounding when the squared length is computed.
    ASSERT_LE(p.sqrMagnitude(), 1.0f + 1e-6f);
  }
  // Each of the seven values is expected about 2857 times in 20000 draws, so missing either end by
  // chance is practically impossible.
  EXPECT_TRUE(sawMin);
  EXPECT_TRUE(sawMaxMinusOne);
}

TEST(RandomTest, IntegerRangeEdgeCases) {
  engine::Random::initState(99);
  // An empty range gives its first bound.
  EXPECT_EQ(engine::Random::range(5, 5), 5);
  for (int i = 0; i < 1000; ++i) {
    // With reversed bounds the first is still included and the second left out, so range(10, 0)
    // gives 1 to 10.
    const int reversed = engine::Random::range(10, 0);
    ASSERT_GT(reversed, 0);
    ASSERT_LE(reversed, 10);
  }
  // The full range draw must not overflow and must reach both halves.
  bool negative = false, positive = false;
  for (int i = 0; i < 1000; ++i) {
    const int32_t v = engine::Random::rangeInt32Full();
    ASSERT_LT(v, INT32_MAX);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative);
  EXPECT_TRUE(positive);
}

TEST(RandomTest, IntegerRangeIsRoughlyUniform) {
  engine::Random::initState(5);
  int counts[4] = {0, 0, 0, 0};
  const int n = 40000;
  for (int i = 0; i < n; ++i) counts[engine::Random::range(0, 4)]++;
  // Each count should be near 10000 and may be off by 1000. The standard deviation is about 87, so
  // an even generator stays well within that.
  for (int c : counts) EXPECT_NEAR(c, n / 4, n / 40);
}

}  // namespace
