/*
 * Declares three enums through the macros and checks what the generic helpers make of them:
 * listing, naming, parsing and flag arithmetic. Naming and parsing are tested as inverses for
 * declared values, and numbers without a name pass through both as digits.
 */
#include "engine/base/enum.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace testenums {

// The gap between 1 and 5 and the negative value at the end make a value differ from its table
// position: Plum is 5 but sits at index 2.
ENGINE_ENUM(Fruit, (Apple, 0), (Pear, 1), (Plum, 5), (Unknown, -1))
ENGINE_ENUM_TYPED(Small, std::uint8_t, (Low, 1), (High, 200))
ENGINE_FLAGS(Paint, (None, 0), (Red, 1), (Green, 2), (Blue, 4), (Cyan, 6))

}  // namespace testenums

namespace {

using testenums::Fruit;
using testenums::Paint;
using testenums::Small;

TEST(EnumTest, TablesKeepDeclarationOrderAndValues) {
  auto values = engine::enumValues<Fruit>();
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values[0], Fruit::Apple);
  EXPECT_EQ(values[2], Fruit::Plum);
  EXPECT_EQ(static_cast<int>(Fruit::Plum), 5);
  EXPECT_EQ(static_cast<int>(Fruit::Unknown), -1);
  EXPECT_EQ(static_cast<int>(Small::High), 200);
  EXPECT_TRUE(engine::enumIsDefined(Fruit::Pear));
  EXPECT_FALSE(engine::enumIsDefined(static_cast<Fruit>(3)));
}

TEST(EnumTest, NameOfDeclaredUndeclaredAndFlagValues) {
  struct Case {
    std::string expected;
    std::string actual;
  };
  const Case cases[] = {
      {"Apple", engine::enumName(Fruit::Apple)},
      {"Unknown", engine::enumName(Fruit::Unknown)},
      {"3", engine::enumName(static_cast<Fruit>(3))},
      {"High", engine::enumName(Small::High)},
      {"7", engine::enumName(static_cast<Small>(7))},
      {"None", engine::enumName(Paint::None)},
      {"Red, Blue", engine::enumName(Paint::Blue | Paint::Red)},
      // The combined name takes its bits before the single ones.
      {"Red, Cyan", engine::enumName(Paint::Red | Paint::Green | Paint::Blue)},
      {"Cyan", engine::enumName(Paint::Green | Paint::Blue)},
      // A bit without a name leaves the number.
      {"9", engine::enumName(static_cast<Paint>(9))},
  };
  // Red, Green and Blue make 7: Cyan takes 6 and leaves 1 for Red, and the names come out in
  // ascending value. In 9 the bit 8 has no name, so the whole value is printed as a number.
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(EnumTest, ParseTable) {
  struct Case {
    const char* text;
    bool ignoreCase;
    std::optional<int> expected;
  };
  const Case cases[] = {
      {"Pear", false, 1},   {"pear", false, std::nullopt}, {"pear", true, 1},  {" Plum ", false, 5},
      {"5", false, 5},      {"-1", false, -1},             {"17", false, 17},  {"", false, std::nullopt},
      {"Pea", false, std::nullopt}, {"1x", false, std::nullopt}, {"Apple,Pear", false, 1},
      {"Pear,", false, std::nullopt},
  };
  // Numbers need not be declared, so "17" parses. Comma-separated parts are combined by or even
  // for a plain enum, 0 | 1 = 1, and an empty part fails the whole text.
  for (const auto& c : cases) {
    auto got = engine::enumParse<Fruit>(c.text, c.ignoreCase);
    if (c.expected) {
      ASSERT_TRUE(got.has_value()) << c.text;
      EXPECT_EQ(static_cast<int>(*got), *c.expected) << c.text;
    } else {
      EXPECT_FALSE(got.has_value()) << c.text;
    }
  }
  EXPECT_EQ(engine::enumParse<Paint>("Red, Blue"), Paint::Red | Paint::Blue);
  // A plain cast to eight bits would turn 300 into 44.
  EXPECT_FALSE(engine::enumParse<Small>("300").has_value());  // out of the underlying range
}

TEST(EnumTest, NameParseRoundTripForEveryValue) {
  for (auto v : engine::enumValues<Paint>()) EXPECT_EQ(engine::enumParse<Paint>(engine::enumName(v)), v);
  for (auto v : engine::enumValues<Fruit>()) EXPECT_EQ(engine::enumParse<Fruit>(engine::enumName(v)), v);
}

TEST(EnumTest, FlagOperators) {
  Paint p = Paint::Red;
  p |= Paint::Blue;
  EXPECT_TRUE(engine::hasFlag(p, Paint::Blue));
  // All bits of the flag must be present: 5 & 6 is 4, not 6.
  EXPECT_FALSE(engine::hasFlag(p, Paint::Cyan));
  p &= ~Paint::Red;
  EXPECT_EQ(p, Paint::Blue);
  EXPECT_EQ(p ^ Paint::Blue, Paint::None);
}

}  // namespace
