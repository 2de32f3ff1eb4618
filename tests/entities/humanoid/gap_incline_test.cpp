// The look-ahead box on a slope: ground that rises in the facing direction lifts the box by the
// rise over its width plus a margin, a slope that fills the box gives the whole free height at
// once, and falling ground, level ground or none leave the box as it is.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "entities/humanoid/gaps/obstacle_gap_sensor.h"
#include "tests/entities/support/entities_test.h"

namespace enttest {
namespace {

using Morn::Entities::Humanoid::Interval;
using Morn::Entities::Humanoid::ObstacleGapSensor;
using Morn::Entities::Humanoid::ObstacleGapSensorInput;

class GapInclineTest : public EntitiesTest {};

TEST_F(GapInclineTest, RisingGroundAheadLiftsTheLookAheadBox) {
  makeEntityLevel();
  TestHumanoid& h = spawn<TestHumanoid>("Walker", true);
  auto* ground = reinterpret_cast<engine::Collider2D*>(0x10);
  ObstacleGapSensorInput in;
  in.humanoid = &h;
  in.capsuleBottom = {0.0f, 0.0f};
  in.capsuleTop = {0.0f, 1.8f};

  struct Case {
    const char* name;
    bool grounded;
    float slopeDegrees;  // positive: rises to the right
    bool lookingLeft;
    bool fillsTheBox;
    float lift;
  };
  const float lift30 = std::tan(30.0f * 3.14159265f / 180.0f) * 0.5f + 0.1f;  // about 0.389
  const std::vector<Case> cases = {
      {"level ground", true, 0.0f, false, false, 0.0f},
      {"uphill to the right, looking right", true, 30.0f, false, false, lift30},
      {"the same slope looking left is downhill", true, 30.0f, true, false, 0.0f},
      {"uphill to the left, looking left", true, -30.0f, true, false, lift30},
      {"downhill to the right", true, -30.0f, false, false, 0.0f},
      {"no ground", false, 30.0f, false, false, 0.0f},
      {"a slope steeper than the box is high", true, 80.0f, false, true, 0.0f},
  };
  for (const Case& c : cases) {
    const float r = c.slopeDegrees * 3.14159265f / 180.0f;
    engine::RayHit2D hit{};
    if (c.grounded) {
      hit.collider = ground;
      hit.normal = {-std::sin(r), std::cos(r)};
    }
    h.setGroundHit(hit);
    h.setFlipped(c.lookingLeft);
    ObstacleGapSensor::LookAheadBox box{{0.0f, 0.0f}, 0.5f, 1.8f};
    Interval gap{};
    const bool filled = ObstacleGapSensor::takeInclineIntoAccount(in, box, gap);
    EXPECT_EQ(filled, c.fillsTheBox) << c.name;
    if (filled) {
      EXPECT_FLOAT_EQ(gap.minimum, 0.0f) << c.name;
      EXPECT_FLOAT_EQ(gap.maximum, 1.8f) << c.name;
      EXPECT_EQ(gap.collider, ground) << c.name;
      continue;
    }
    EXPECT_NEAR(box.bottom.y, c.lift, 1e-4f) << c.name;
    EXPECT_NEAR(box.height, 1.8f - c.lift, 1e-4f) << c.name;
    EXPECT_FLOAT_EQ(box.width, 0.5f) << c.name;
  }
  EXPECT_NEAR(lift30, 0.389f, 1e-3f);
}

}  // namespace
}  // namespace enttest
