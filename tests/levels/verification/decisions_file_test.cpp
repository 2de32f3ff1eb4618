/*
 * Turns short plan texts into decisions through DecisionsFile and checks both outcomes. One test
 * parses a plan that must succeed and reads back slot, action, aim and source line; the other
 * feeds bad lines one at a time and compares the exact message. Both depend on the same contract:
 * the result is an optional, and the reason for a missing result goes into the caller's error
 * vector, prefixed with the name given as the second argument.
 */
#include <gtest/gtest.h>

#include "levels/verification/decisions_file.h"

namespace {

using Vt::GameSDK::Levels::DecisionsFile;

TEST(DecisionsFileTest, ReadsSlotsActionsAndAims) {
  std::vector<std::string> errors;
  const auto f = DecisionsFile::parse("# plan\nMira Crossing 1 grenade 7 7.5  # throw\n\nTom Crossing 5 left\n", "p", errors);
  // front() on an empty vector is undefined, so the failure message asks first whether there is an
  // error to print.
  ASSERT_TRUE(f.has_value()) << (errors.empty() ? "" : errors.front());
  ASSERT_EQ(f->decisions.size(), 2u);
  EXPECT_EQ(f->decisions[0].survivor, "Mira");
  EXPECT_EQ(f->decisions[0].waypoint, "Crossing");
  EXPECT_EQ(f->decisions[0].slot, 0) << "slots are written as shown, from 1";
  EXPECT_EQ(f->decisions[0].action, "grenade");
  ASSERT_TRUE(f->decisions[0].aim.has_value());
  EXPECT_EQ(*f->decisions[0].aim, (engine::Vec2{7.0f, 7.5f}));
  EXPECT_EQ(f->decisions[1].slot, 4);
  EXPECT_FALSE(f->decisions[1].aim.has_value());
  // Comment and blank lines count too: "# plan" is 1, Mira is 2, the blank is 3, so Tom stands on
  // 4.
  EXPECT_EQ(f->decisions[1].line, 4);
}

TEST(DecisionsFileTest, EveryBadLineIsReportedWithItsNumber) {
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"Mira Crossing 0 left", "p:1: the slot is a number from 1 to 5"},
      {"Mira Crossing 6 left", "p:1: the slot is a number from 1 to 5"},
      {"Mira Crossing x left", "p:1: the slot is a number from 1 to 5"},
      {"Mira Crossing 1 jump", "p:1: unknown action 'jump' (left, right, up, down, grenade, radio, crossbow, bow, operate)"},
      {"Mira Crossing 1 grenade", "p:1: a throw or a shot needs its aim (two numbers)"},
      {"Mira Crossing 1 left 1 2", "p:1: only a throw or a shot takes an aim"},
      {"Mira Crossing 1 grenade a b", "p:1: the aim is two finite numbers, not 'a b'"},
      // Whole words only, and finite: a non-finite aim once won a level without a survivor.
      {"Mira Crossing 1 grenade 7.07abc 7.07", "p:1: the aim is two finite numbers, not '7.07abc 7.07'"},
      {"Mira Crossing 1 grenade 7 7.07e", "p:1: the aim is two finite numbers, not '7 7.07e'"},
      {"Mira Crossing 1 grenade nan 7", "p:1: the aim is two finite numbers, not 'nan 7'"},
      {"Mira Crossing 1 grenade 7 inf", "p:1: the aim is two finite numbers, not '7 inf'"},
      {"Mira Crossing 1 crossbow -infinity 1", "p:1: the aim is two finite numbers, not '-infinity 1'"},
      {"Mira Crossing 1 grenade 1e999 1", "p:1: the aim is two finite numbers, not '1e999 1'"},
      {"Mira Crossing", "p:1: expected: survivor waypoint slot action [x y]"},
  };
  for (const auto& c : cases) {
    // A fresh vector per case, so the count of one belongs to this line alone.
    std::vector<std::string> errors;
    EXPECT_FALSE(DecisionsFile::parse(c.line, "p", errors).has_value()) << c.line;
    // Must be an ASSERT, because front() below needs an element.
    ASSERT_EQ(errors.size(), 1u) << c.line;
    EXPECT_EQ(errors.front(), c.message);
  }
  std::vector<std::string> errors;
  // A path that cannot be opened reports through the same vector; its wording is not pinned.
  EXPECT_FALSE(DecisionsFile::load("/nonexistent/plan.decisions", errors).has_value());
  ASSERT_EQ(errors.size(), 1u);
}

}  // namespace
