/*
 * Checks hashing, the conversion between 32-bit and 16-bit floats, and the rounding, wrapping and
 * text helpers for numbers. Most tests are tables of inputs with fixed answers, so a change in a
 * hash, a bit pattern or a rounding rule shows at once. The 16-bit conversion is tested in each
 * direction by itself and then by a round trip over all finite bit patterns. Rounding differs
 * between helpers: the interval functions take halves to even, while narrowing to 16 bits takes
 * ties away from zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "utils/fast_hash.h"
#include "utils/float16.h"
#include "utils/number_extensions.h"
#include "utils/number_helper.h"

namespace {
using namespace Vt::Essentials::Math;
using Vt::Essentials::ExtensionMethods::ROUNDING;
namespace Ext = Vt::Essentials::ExtensionMethods;

TEST(FastHashTest, GoldenValues) {
  struct Case {
    std::string bytes;
    int32_t hash;
  };
  const Case cases[] = {
      {"", -1494218850},
      {"abc", -34757373},
  };
  for (const auto& c : cases) EXPECT_EQ(FastHash::computeHash(c.bytes), c.hash) << '"' << c.bytes << '"';
}

TEST(FastHashTest, EveryByteAndItsOrderCount) {
  EXPECT_NE(FastHash::computeHash(std::string("ab")), FastHash::computeHash(std::string("ba")));
  // The explicit length is needed, because a string built from the literal alone would end before
  // the zero byte.
  EXPECT_NE(FastHash::computeHash(std::string("a")), FastHash::computeHash(std::string("a\0", 2)));
  const uint8_t high[] = {0xFF, 0x80};
  const uint8_t high2[] = {0xFF, 0x81};
  EXPECT_NE(FastHash::computeHash(std::span<const uint8_t>(high)), FastHash::computeHash(std::span<const uint8_t>(high2)));
}

TEST(Float16Test, NarrowingGoldenCases) {
  // A half has one sign bit, five exponent bits and ten mantissa bits. Bits are compared and not
  // floats, since -0.0 == 0.0 would hide a lost sign.
  struct Case {
    float value;
    uint16_t bits;
  };
  const Case cases[] = {
      {65536.0f, 0x7C00},   // overflows to infinity
      {65520.0f, 0x7BFF},   // would round up only through the bias: largest finite
      {65519.0f, 0x7BFF},
      {65504.0f, 0x7BFF},
      {1.0f, 0x3C00},
      {-0.0f, 0x8000},
      {0.0f, 0x0000},
      {5.96e-8f, 0x0001},   // smallest subnormal
      {-2.0f, 0xC000},
      {0.5f, 0x3800},
      {std::numeric_limits<float>::infinity(), 0x7C00},
      {-std::numeric_limits<float>::infinity(), 0xFC00},
      {1e-10f, 0x0000},     // below half the smallest subnormal: zero
      {6.103515625e-05f, 0x0400},  // smallest normal half
      // 1 + 2^-11 lies exactly between two halves: ties go away from zero.
      {1.00048828125f, 0x3C01},
      {-1.00048828125f, 0xBC01},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Float16::From32To16(c.value), c.bits) << c.value;
}

TEST(Float16Test, NotANumberKeepsTopMantissaBits) {
  const uint16_t bits = Float16::From32To16(std::bit_cast<float>(0x7FC00000u));
  EXPECT_EQ(bits & 0x7C00, 0x7C00);
  // With a full exponent, a zero mantissa would mean infinity, so at least one mantissa bit has to
  // survive.
  EXPECT_NE(bits & 0x03FF, 0);
  EXPECT_TRUE(std::isnan(Float16::From16To32(bits)));
}

TEST(Float16Test, WideningGoldenCases) {
  // Below 0x0400 the value is the mantissa times 2^-24. 0x03FF is thus 1023 steps, and 0x0400, the
  // first normal number, is 1024 steps or 2^-14.
  struct Case {
    uint16_t bits;
    float value;
  };
  const Case cases[] = {
      {0x0001, std::ldexp(1.0f, -24)},
      {0x03FF, std::ldexp(1023.0f, -24)},
      {0x0400, std::ldexp(1.0f, -14)},
      {0x3C00, 1.0f},
      {0xC000, -2.0f},
      {0x7BFF, 65504.0f},
      {0x7C00, std::numeric_limits<float>::infinity()},
      {0xFC00, -std::numeric_limits<float>::infinity()},
  };
  for (const auto& c : cases) EXPECT_EQ(Float16::From16To32(c.bits), c.value) << std::hex << c.bits;
  // The sign is tested apart, because the equality below also holds for positive zero.
  EXPECT_TRUE(std::signbit(Float16::From16To32(0x8000)));
  EXPECT_EQ(Float16::From16To32(0x8000), 0.0f);
}

TEST(Float16Test, EveryFiniteHalfSurvivesTheRoundTrip) {
  // The counter is wider than 16 bits; a uint16_t would wrap to 0 and never reach 0x10000.
  for (uint32_t bits = 0; bits < 0x10000; ++bits) {
    if ((bits & 0x7C00) == 0x7C00) continue;  // infinities and not-a-number
    const float f = Float16::From16To32(static_cast<uint16_t>(bits));
    ASSERT_EQ(Float16::From32To16(f), bits) << std::hex << bits;
  }
}

TEST(Float16Test, ValueTypeConversions) {
  const Float16 h(1.5);
  // 1.5 is 0x3C00, the pattern of 1, plus the top mantissa bit 0x0200 for the half.
  EXPECT_EQ(h.float16, 0x3E00);
  const float back = h;
  EXPECT_EQ(back, 1.5f);
  EXPECT_EQ(Float16(0.25f).float16, 0x3400);
}

TEST(NumberHelperTest, WrappingAndModulo) {
  // The result takes the sign of the length: -1 becomes the last index, where the % operator would
  // give -1.
  EXPECT_EQ(NumberHelper::wrapIndex(-1, 5), 4);
  EXPECT_EQ(NumberHelper::wrapIndex(7, 5), 2);
  EXPECT_EQ(NumberHelper::wrapIndex(-10, 5), 0);
  EXPECT_EQ(NumberHelper::signedIMod(-7, 3), 2);
  // The usual (i % n + n) % n would overflow a 32-bit int with these values.
  EXPECT_EQ(NumberHelper::wrapIndex(INT32_MAX - 1, INT32_MAX), INT32_MAX - 1);  // no overflow
  EXPECT_EQ(NumberHelper::wrapIndex(-1, INT32_MAX), INT32_MAX - 1);
  EXPECT_FLOAT_EQ(NumberHelper::signedFMod(-0.5f, 2.0f), 1.5f);
  EXPECT_FLOAT_EQ(NumberHelper::signedFMod(5.0f, 2.0f), 1.0f);
}

TEST(NumberHelperTest, IntervalRoundingTakesHalvesToEven) {
  // The value is divided by the interval, rounded and multiplied back: 0.75 / 0.5 = 1.5 becomes 2,
  // which gives 1.0. Ceil and floor of negative values keep their direction, so -2.5 gives -2 and
  // -3.
  struct Case {
    float f, interval, round, floor, ceil;
  };
  const Case cases[] = {
      {2.5f, 1.0f, 2.0f, 2.0f, 3.0f},
      {3.5f, 1.0f, 4.0f, 3.0f, 4.0f},
      {7.0f, 5.0f, 5.0f, 5.0f, 10.0f},
      {-2.5f, 1.0f, -2.0f, -3.0f, -2.0f},
      {0.75f, 0.5f, 1.0f, 0.5f, 1.0f},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(NumberHelper::round(c.f, c.interval), c.round) << c.f;
    EXPECT_FLOAT_EQ(NumberHelper::floor(c.f, c.interval), c.floor) << c.f;
    EXPECT_FLOAT_EQ(NumberHelper::ceil(c.f, c.interval), c.ceil) << c.f;
  }
  // The function works on the quotient: 7 / 5 = 1.4, doubled to 2.8, times 5 is 14.
  EXPECT_FLOAT_EQ(NumberHelper::roundToMultiple(7.0f, [](float q) { return q * 2; }, 5.0f), 14.0f);
}

TEST(NumberHelperTest, ClampSignParityAndRanges) {
  EXPECT_EQ(NumberHelper::clamp(5, 10, 0), 0);  // min above max: the upper bound wins
  EXPECT_EQ(NumberHelper::clamp(-1, 0, 10), 0);
  EXPECT_EQ(NumberHelper::clamp(4, 0, 10), 4);
  EXPECT_EQ(NumberHelper::zeroSign(-0.1f), -1);
  EXPECT_EQ(NumberHelper::zeroSign(0.0f), 0);
  // NaN answers 1, so the result can't be used to tell it from a positive number.
  EXPECT_EQ(NumberHelper::zeroSign(std::numeric_limits<float>::quiet_NaN()), 1);
  EXPECT_EQ(NumberHelper::zeroSign(-7), -1);
  // In C++ -3 % 2 is -1, so comparing the remainder with 1 would miss negative odd numbers.
  EXPECT_TRUE(NumberHelper::isOdd(-3));
  EXPECT_TRUE(NumberHelper::isEven(-4));
  // Both ends belong to the range: here the value equals the lower one, in the next line the upper
  // one.
  EXPECT_TRUE(NumberHelper::isInsideRange(1.0f, 1.0f, 2.0f));
  EXPECT_TRUE(NumberHelper::isInsideRange(2, 1, 2));
  EXPECT_FALSE(NumberHelper::isInsideRange(3, 1, 2));
}

TEST(NumberHelperTest, ParseAndExactText) {
  // Outer spaces and thousands separators are accepted. The second argument is returned when the
  // text can't be read, as the "abc" and empty cases show.
  EXPECT_FLOAT_EQ(NumberHelper::parse(" 1,000.5 ", -1.0f), 1000.5f);
  EXPECT_FLOAT_EQ(NumberHelper::parse("-2.5e1", -1.0f), -25.0f);
  EXPECT_FLOAT_EQ(NumberHelper::parse("abc", -1.0f), -1.0f);
  EXPECT_FLOAT_EQ(NumberHelper::parse("", 3.0f), 3.0f);
  EXPECT_EQ(NumberHelper::toStringG17(0.1f), "0.10000000149011612");
  EXPECT_EQ(NumberHelper::toStringG17(1.0f), "1");
  EXPECT_EQ(NumberHelper::toStringG17(-2.5f), "-2.5");
  // Large values switch to an exponent with a sign. The digits are those of the nearest float, not
  // of 1e20.
  EXPECT_EQ(NumberHelper::toStringG17(1e20f), "1.0000000200408773E+20");
  EXPECT_EQ(NumberHelper::toStringG17(std::numeric_limits<float>::infinity()), "Infinity");
  // The text reads back to the same float.
  const float odd = 0.3333333f;
  EXPECT_EQ(std::stof(NumberHelper::toStringG17(odd)), odd);
}

TEST(NumberExtensionsTest, NearestMultipleTable) {
  // The rounding mode acts on the quotient, and the expected value is the rounded quotient times
  // the multiple.
  struct Case {
    float f;
    float multiple;
    ROUNDING rounding;
    float expected;
  };
  const Case cases[] = {
      {2.5f, 1.0f, ROUNDING::CLOSEST, 2.0f},
      {2.5f, 1.0f, ROUNDING::UP, 3.0f},
      {2.5f, 1.0f, ROUNDING::DOWN, 2.0f},
      // 123 / 5 = 24.6 rounds to 25: 1.25 is the nearest multiple (a whole-number division
      // would truncate q to 24 and answer 1.2 even when rounding up).
      {1.234f, 0.05f, ROUNDING::CLOSEST, 1.25f},
      {1.234f, 0.05f, ROUNDING::DOWN, 1.2f},
      {1.234f, 0.05f, ROUNDING::UP, 1.25f},
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(Ext::toNearestMultiple(c.f, c.multiple, c.rounding), c.expected)
        << c.f << " " << c.multiple << " " << static_cast<int>(c.rounding);
  // Hundredths are taken away from zero before dividing: 0.125 -> 13, 0.25 -> 25, q = 0.52 -> 1.
  EXPECT_FLOAT_EQ(Ext::toNearestMultiple(0.125f, 0.25f), 0.25f);
  // A multiple below half a hundredth becomes 0: the result is not finite.
  EXPECT_FALSE(std::isfinite(Ext::toNearestMultiple(1.0f, 0.001f)));
}

TEST(NumberExtensionsTest, IntegerMultipleAndDecimals) {
  EXPECT_FLOAT_EQ(Ext::toNearestMultiple(2.5f, 1), 2.0f);
  EXPECT_FLOAT_EQ(Ext::toNearestMultiple(2.5f, 1, ROUNDING::UP), 3.0f);
  // Down means towards minus infinity: -7 / 5 = -1.4 becomes -2, so -10 and not -5.
  EXPECT_FLOAT_EQ(Ext::toNearestMultiple(-7.0f, 5, ROUNDING::DOWN), -10.0f);
  EXPECT_FLOAT_EQ(Ext::toNearestMultiple(12.0f, 8), 16.0f);  // 1.5 -> 2
  EXPECT_FLOAT_EQ(Ext::to2Decimal(1.005f), 1.0f);            // 100.49999 -> 100
  EXPECT_FLOAT_EQ(Ext::to2Decimal(0.125f), 0.12f);           // 12.5 -> 12 (even)
  EXPECT_FLOAT_EQ(Ext::to3Decimal(0.0625f), 0.062f);         // 62.5 -> 62 (even)
  // (5 - 2) / (4 - 2) = 1.5, as the value lies beyond the upper end.
  EXPECT_FLOAT_EQ(Ext::inverseLerp(2.0f, 4.0f, 5.0f), 1.5f); // not clamped
}

}  // namespace
