// Direction unit vectors, including values outside the enumeration.
#include <gtest/gtest.h>

#include "entities/directions/direction.h"

namespace {

using Morn::Directions::Direction;
using Morn::Directions::Morn_DirectionExtensions;

TEST(DirectionTest, EachDirectionHasItsUnitVectorAndOthersAreZero) {
  struct Case {
    Direction d;
    float x, y;
  };
  // The last two rows cast 4 and -1, which have no enumerator, so an unknown value is tried on
  // either side of the range and must give (0, 0).
  const Case cases[] = {{Direction::Left, -1, 0},
                        {Direction::Right, 1, 0},
                        {Direction::Up, 0, 1},
                        {Direction::Down, 0, -1},
                        {static_cast<Direction>(4), 0, 0},
                        {static_cast<Direction>(-1), 0, 0}};
  for (const Case& c : cases) {
    // The components are whole numbers that a float holds exactly, so they are compared without a
    // tolerance.
    const auto v = Morn_DirectionExtensions::getDirectionVector(c.d);
    EXPECT_EQ(v.x, c.x) << static_cast<int>(c.d);
    EXPECT_EQ(v.y, c.y) << static_cast<int>(c.d);
  }
}

}  // namespace
