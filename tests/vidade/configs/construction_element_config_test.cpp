// Link prices, length limits, the toggle walk, the settings defaults and the overlap geometry.
#include <gtest/gtest.h>

#include "engine/base/static_reset.h"
#include "engine/testing/support/log_capture.h"
#include "vidade/configs/config_vavave_reri_riz.h"
#include "vidade/configs/construction_element_config.h"
#include "vidade/elements/vidade_link_component.h"

namespace {

using Vt::VavaveReriRIZ::Config_VavaveReriRIZ;
using Vt::VavaveReriRIZ::VidadeLinkComponent;
using Vt::VavaveReriRIZ::VidadeLinkElementConfig;

TEST(ConstructionElementConfig, CostsRoundHalvesToEven) {
  engine::StaticReset::resetAll();
  VidadeLinkElementConfig c;
  c.costs = 1;
  struct Case {
    float length;
    int costs;
  } cases[] = {{2.5f, 2}, {3.5f, 4}, {2.6f, 3}, {0.0f, 0}};
  for (const Case& k : cases) EXPECT_EQ(c.actualBuildCosts(k.length), k.costs) << k.length;
  c.costs = 100;
  c.addToLengthForCost = 0.25f;
  EXPECT_EQ(c.actualBuildCosts(1.0f), 125);
}

TEST(ConstructionElementConfig, LengthLimitsAndBuildability) {
  engine::StaticReset::resetAll();
  VidadeLinkElementConfig c;
  EXPECT_FALSE(c.isTooShort(0.991f));
  EXPECT_TRUE(c.isTooShort(0.989f));
  EXPECT_FALSE(c.isTooLong(5.009f));
  EXPECT_TRUE(c.isTooLong(5.011f));
  c.costs = 10;
  EXPECT_TRUE(c.canBeBuilt(2.0f, 20));
  EXPECT_FALSE(c.canBeBuilt(2.0f, 19));
  EXPECT_FALSE(c.canBeBuilt(6.0f, 1000));
  EXPECT_FALSE(Config_VavaveReriRIZ::infiniteBudget());
  EXPECT_FLOAT_EQ(Config_VavaveReriRIZ::jointSnappingRadiusMultiplier(), 1.5f);
}

TEST(ConstructionElementConfig, ToggleWalkFindsTheNextBuildableAndIsBounded) {
  engine::StaticReset::resetAll();
  VidadeLinkElementConfig a, b, c;
  a.costs = 1;
  b.costs = 1000;
  c.costs = 1000;
  a.toggleTarget = &b;
  b.toggleTarget = &c;
  c.toggleTarget = &a;
  EXPECT_EQ(a.getNextPossibleToggleTarget(2.0f, 10), nullptr);  // B and C too dear, back at A
  EXPECT_EQ(b.getNextPossibleToggleTarget(2.0f, 10), &a);
  EXPECT_EQ(a.getNextPossibleToggleTarget(2.0f, 5000), &b);
  b.toggleTarget = nullptr;
  EXPECT_EQ(a.getNextPossibleToggleTarget(2.0f, 10), nullptr);

  // A loop that never returns to the start (A -> B -> C -> B) ends with a log line.
  engine::testing::LogCapture log;
  b.toggleTarget = &c;
  c.toggleTarget = &b;
  EXPECT_EQ(a.getNextPossibleToggleTarget(2.0f, 10), nullptr);
  EXPECT_TRUE(log.contains("Toggle chain"));
}

TEST(LinkOverlap, ParallelNearLinksOverlapCrossingAndFarOnesDoNot) {
  using V2 = engine::Vec2;
  struct Case {
    V2 from, to;
    bool overlaps;
  } cases[] = {
      {{1.0f, 0.2f}, {3.0f, 0.2f}, true},    // parallel, 0.2 away
      {{1.0f, 0.4f}, {3.0f, 0.4f}, false},   // 0.4 is not below 0.35
      {{1.0f, -1.0f}, {1.0f, 1.0f}, false},  // perpendicular
      {{0.0f, 0.0f}, {2.0f, 0.0f}, true},    // the same endpoints
      {{2.0f, 0.0f}, {0.0f, 0.0f}, true},    // the same endpoints reversed
      {{0.0f, 0.0f}, {1.0f, 0.1f}, true},    // shares one end, within 10 degrees, other end near
      {{0.0f, 0.0f}, {1.0f, 1.0f}, false},   // shares one end, 45 degrees
      {{2.0f, 0.0f}, {4.0f, 0.0f}, false},   // continues the line from the shared end
  };
  for (const Case& c : cases) {
    const bool got = VidadeLinkComponent::doesOverlap(c.from, c.to, V2{0, 0}, V2{2, 0}) ||
                     VidadeLinkComponent::doesOverlap(V2{0, 0}, V2{2, 0}, c.from, c.to);
    EXPECT_EQ(got, c.overlaps) << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
  }
  EXPECT_FALSE(VidadeLinkComponent::isPositionNearLink({0, 0}, {1, 1}, {1, 1}));  // zero-length segment
}

}  // namespace
