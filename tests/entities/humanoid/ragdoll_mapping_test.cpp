// The ragdoll's hit heights on the game's survivor template: along the legs, then along the
// torso, the nearer segment deciding; the pelvis a push goes to follows the height mapped into
// the intact parts' range; and a hit that fells the humanoid pushes the pelvis of its half.
#include <gtest/gtest.h>

#include "entities/humanoid/body_parts/body_part.h"
#include "entities/humanoid/body_parts/body_parts.h"
#include "entities/humanoid/body_parts/body_parts_mapping_ragdoll.h"
#include "entities/humanoid/physics_entity_protagonist.h"
#include "entities/humanoid/setups/capsule.h"
#include "entities/humanoid/setups/ragdoll.h"
#include "tests/entities/templates/template_humanoid_test.h"

namespace enttest {
namespace {

using namespace Morn::Entities::Humanoid;

class RagdollMappingTest : public TemplateHumanoidTest {
 protected:
  PhysicsEntity_Protagonist& survivor() {
    makeHumanoidLevel();
    auto& s = spawn<PhysicsEntity_Protagonist>("Survivor.prefab", 0.0f);
    s._maxMovementVelocityHorizontal = 0.0f;  // stands where it is
    return s;
  }
  static Ragdoll& ragdollOf(PhysicsEntity_Humanoid& h) {
    return *static_cast<Ragdoll*>(h.physicsSetup(PhysicsSetup::Ragdoll));
  }
};

TEST_F(RagdollMappingTest, HeightsRunUpTheLegsThenUpTheTorso) {
  auto& s = survivor();
  const Ragdoll& r = ragdollOf(s);
  const BodyPartsMapping_Ragdoll* m = r.ragdollBodyPartsMapping();
  ASSERT_NE(m, nullptr) << "taken from the ragdoll's object";
  // The template's lying body as authored, standing: legs from the feet to 0.965 (the bottom
  // pelvis at 0.825 plus the legs' radius), 0.825 long less that radius; the torso from 0.685
  // to its top at 1.6, 0.745 long less its own radius, counted from 0.855. 1.57 in all.
  struct Case {
    const char* name;
    engine::Vec2 at;
    float height;
  };
  const Case cases[] = {
      {"the feet", {0.0f, 0.0f}, 0.0f},
      {"the knee", {0.0f, 0.4f}, 0.4f / 1.57f},
      {"the top of the torso", {0.0f, 1.6f}, 1.0f},
      {"above the head the top end holds", {0.0f, 2.5f}, 1.0f},
      {"where the segments overlap, the nearer torso", {0.05f, 0.8f}, (0.825f + 0.055f) / 1.57f},
      {"beside the chest, on the nearer torso", {0.3f, 1.2f}, (0.825f + 0.345f) / 1.57f},
  };
  for (const Case& c : cases) EXPECT_NEAR(m->getLocalHeigthAtPosition(c.at), c.height, 2e-3f) << c.name;
}

TEST_F(RagdollMappingTest, APushGoesToThePelvisOfTheIntactRangesHalf) {
  auto& s = survivor();
  Ragdoll& r = ragdollOf(s);
  const BodyPartsMapping_Ragdoll& m = *r.ragdollBodyPartsMapping();
  EXPECT_EQ(m.getMappedRigidbody({0.0f, 1.5f}), r.topPelvisRigidbody()) << "the head";
  EXPECT_EQ(m.getMappedRigidbody({0.0f, 0.3f}), r.bottomPelvisRigidbody()) << "the shin";
  // Height 0.6 of the whole body: the upper half while all is intact...
  const engine::Vec2 chest{0.0f, 0.855f + (0.6f * 1.57f - 0.825f)};
  ASSERT_NEAR(m.getLocalHeigthAtPosition(chest), 0.6f, 2e-3f);
  EXPECT_EQ(m.getMappedRigidbody(chest), r.topPelvisRigidbody());
  // ...and, with the head gone, 0.6 of a body that ends at the head's lower edge (0.8): 0.48.
  ASSERT_NE(s.bodyParts, nullptr);
  s.bodyParts->bodyPartsTopToBottom().front()._bodyPart->destroyPart();
  EXPECT_EQ(m.getMappedRigidbody(chest), r.bottomPelvisRigidbody());
}

TEST_F(RagdollMappingTest, AHitThatFellsTheHumanoidPushesThePelvisOfItsHalf) {
  auto& s = survivor();
  Capsule& c = *s.capsule();
  Ragdoll& r = ragdollOf(s);
  run();
  steps(5);
  // A push at the head in this step; both pelvises start the fall in the middle of the body.
  r.setPendingImpulse({2.0f, 0.0f}, c.topRigidbody()->position(), {0.0f, 0.0f}, {0.0f, 0.0f});
  s.fire(TransitionEvent::Hit);
  ASSERT_EQ(s.humanoidState().physicsSetup(), PhysicsSetup::Ragdoll);
  EXPECT_GT(r.topPelvisRigidbody()->velocity().x, 1.0f) << "the upper half's pelvis took the push";
  EXPECT_NEAR(r.bottomPelvisRigidbody()->velocity().x, 0.0f, 1e-4f);
}

}  // namespace
}  // namespace enttest
