// A waypoint or portal places the survivor's capsule: its bodies land with their bottom end on
// the point and keep the angles they had, also one below zero (the moved objects' transforms
// read angles back within a single turn, which would hand the body a whole extra turn).
#include <gtest/gtest.h>

#include "entities/humanoid/physics_entity_protagonist.h"
#include "entities/humanoid/setups/capsule.h"
#include "entities/overlap/physics_helper.h"
#include "tests/entities/templates/template_humanoid_test.h"

namespace enttest {
namespace {

using namespace Morn::Entities::Humanoid;

class CapsuleSetPositionTest : public TemplateHumanoidTest {};

TEST_F(CapsuleSetPositionTest, ThePlacedCapsuleStandsOnThePointAndKeepsItsAngles) {
  makeHumanoidLevel();
  auto& s = spawn<PhysicsEntity_Protagonist>("Survivor.prefab", 0.0f);
  s._maxMovementVelocityHorizontal = 0.0f;
  Capsule& c = *s.capsule();
  run();
  steps(3);
  struct Case {
    const char* name;
    float bottom, top;
  };
  const Case cases[] = {
      {"upright", 0.0f, 0.0f},
      {"turned back a little, the head not", -30.0f, 10.0f},
      {"both past a full turn", 400.0f, 370.0f},
  };
  float x = 1.0f;
  for (const Case& k : cases) {
    c.bottomRigidbody()->setRotation(k.bottom);
    c.topRigidbody()->setRotation(k.top);
    c.setPosition({x, 0.5f, 0.0f});
    EXPECT_NEAR(c.bottomRigidbody()->position().x, x, 1e-4f) << k.name;
    EXPECT_NEAR(c.bottomRigidbody()->position().y, 0.5f + c.width() / 2.0f, 1e-4f) << k.name;
    if (k.bottom == 0.0f) {
      const engine::Vec2 feet = PhysicsHelper::getExtremumPoint(*c.bottomCapsuleCollider(), Extremum::Minimum);
      EXPECT_NEAR(feet.y, 0.5f, 1e-4f) << "the bottom end on the point";
    }
    steps(1);
    EXPECT_NEAR(c.bottomRigidbody()->rotation(), k.bottom, 1e-3f) << k.name;
    EXPECT_NEAR(c.topRigidbody()->rotation(), k.top, 1e-3f) << k.name;
    x += 1.0f;
  }
}

}  // namespace
}  // namespace enttest
