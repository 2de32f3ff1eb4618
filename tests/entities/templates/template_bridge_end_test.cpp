// A survivor walking off the terrain onto a bridge deck, either way: the deck's links lie on
// the joint line, so at the anchor their top stands half a deck above the terrain. The body's
// round end cannot be pushed over that lip, so the survivor stood there until gap negotiation
// saw the deck as an obstacle; now it hops onto the deck and walks on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entities/humanoid/physics_entity_protagonist.h"
#include "entities/humanoid/setups/capsule.h"
#include "entities/overlap/physics_helper.h"
#include "tests/entities/templates/template_humanoid_test.h"

namespace enttest {
namespace {

using namespace Morn::Entities::Humanoid;

constexpr float kDeckThickness = 0.2f;  // as the level's link decks

struct BridgeEndCase {
  const char* name;
  bool walkingLeft;
};

class TemplateBridgeEndTest : public TemplateHumanoidTest, public ::testing::WithParamInterface<BridgeEndCase> {
 protected:
  engine::SceneObject& box(const char* name, engine::Vec2 centre, engine::Vec2 size, engine::RigidbodyType2D type) {
    engine::SceneObject& o = engine::SceneObject::create(name, &services().transform());
    o.transform().setPosition({centre.x, centre.y, 0.0f});
    o.addComponent<engine::RigidBody2D>().setBodyType(type);
    o.addComponent<engine::BoxCollider2D>().setSize(size);
    return o;
  }
};

TEST_P(TemplateBridgeEndTest, TheSurvivorGetsFromTheTerrainOntoTheDeckAtTheAnchor) {
  const BridgeEndCase& k = GetParam();
  const float s = k.walkingLeft ? -1.0f : 1.0f;
  makeHumanoidLevel();
  services().transform().find("Floor")->sceneObject().setActive(false);
  // The island: terrain whose top is at 0 and whose edge, with the anchor on it, is at 2 s.
  box("Island", {0.0f, -3.0f}, {4.0f, 6.0f}, engine::RigidbodyType2D::Static);
  // Two links of the span, kinematic like the level's, from the anchor outwards on y = 0.
  for (int i = 0; i < 2; ++i)
    box("Link", {s * (2.5f + static_cast<float>(i)), 0.0f}, {1.0f, kDeckThickness}, engine::RigidbodyType2D::Kinematic);
  auto& survivor = spawn<PhysicsEntity_Protagonist>("Survivor.prefab", -0.5f * s, 0.0f, k.walkingLeft);
  run();
  std::vector<Intent> intents;
  const bool across = stepsUntil(
      [&] {
        const Intent i = survivor.humanoidState().intent();
        if (intents.empty() || intents.back() != i) intents.push_back(i);
        return s * survivor.capsule()->bottomRigidbody()->position().x > 3.2f;
      },
      200);
  const engine::Vec2 feet =
      PhysicsHelper::getExtremumPoint(*survivor.capsule()->bottomCapsuleCollider(), Extremum::Minimum);
  ASSERT_TRUE(across) << "stuck at the anchor, at x " << feet.x;
  EXPECT_NEAR(feet.y, kDeckThickness / 2.0f, 0.03f) << "it walks on the deck";
  EXPECT_TRUE(survivor.active());
  bool hoppedOrClimbed = false;
  for (Intent i : intents) hoppedOrClimbed |= i == Intent::Jumping || i == Intent::Climbing;
  EXPECT_TRUE(hoppedOrClimbed) << "the lip is taken by a hop, not by pushing";
}

INSTANTIATE_TEST_SUITE_P(BothWays, TemplateBridgeEndTest,
                         ::testing::Values(BridgeEndCase{"WalkingLeft", true}, BridgeEndCase{"WalkingRight", false}),
                         [](const ::testing::TestParamInfo<BridgeEndCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace enttest
