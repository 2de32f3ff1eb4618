// The depth a humanoid's visuals and effects are drawn at: its visualization's own random
// offset on the visual plane, or the plane itself for a humanoid drawn without one.
#include <gtest/gtest.h>

#include "entities/visuals/humanoid_visualization.h"
#include "tests/entities/support/entities_test.h"

namespace enttest {
namespace {

using Morn::Entities::Visuals::HumanoidVisualization;

class HumanoidVisualDepthTest : public EntitiesTest {};

TEST_F(HumanoidVisualDepthTest, EachHumanoidIsDrawnAtItsVisualizationsDepth) {
  makeEntityLevel();
  engine::Transform* parent = stepper->sceneObject().transform().parent();
  std::vector<TestHumanoid*> drawn;
  for (const char* name : {"A", "B", "C"}) {
    engine::SceneObject& o = engine::SceneObject::create(name, parent);
    o.setActive(false);
    drawn.push_back(&o.addComponent<TestHumanoid>());
    auto& vis = o.addComponent<HumanoidVisualization>();
    vis.randomZOffsetRange = 0.5f;
    o.setActive(true);
  }
  step(2);
  drain();
  for (TestHumanoid* h : drawn) {
    const auto* vis = h->sceneObject().getComponent<HumanoidVisualization>();
    ASSERT_EQ(h->humanoidVisualization.get(), vis);
    EXPECT_FLOAT_EQ(h->visualPositionZ(), vis->zOffset + 1.0f);
    EXPECT_LE(std::abs(h->visualPositionZ() - 1.0f), 0.5f);
  }
  EXPECT_TRUE(drawn[0]->visualPositionZ() != drawn[1]->visualPositionZ() ||
              drawn[1]->visualPositionZ() != drawn[2]->visualPositionZ())
      << "each humanoid draws its own offset";

  TestHumanoid& plain = spawn<TestHumanoid>("Plain");
  EXPECT_FLOAT_EQ(plain.visualPositionZ(), HumanoidVisualization::visualPlaneZ);
}

}  // namespace
}  // namespace enttest
