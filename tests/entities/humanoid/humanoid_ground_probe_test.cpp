// The humanoid's ground probe: three downward rays below the capsule (forward point first),
// the ragdoll's pelvis bodies, no probe in other intents, and its own colliders hidden.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "engine/scene/instantiate.h"
#include "tests/entities/support/entities_test.h"

namespace enttest {
namespace {

using namespace Morn::Entities::Humanoid;

// A humanoid whose upright body is one capsule and whose ragdoll is two bodies.
class ProbeHumanoid : public PhysicsEntity_Humanoid {
  ENGINE_TYPE(ProbeHumanoid, "Tests.ProbeHumanoid", PhysicsEntity_Humanoid)

 public:
  float steeringTargetX() const override { return 0.0f; }
  // This pointer and the ones below are null until the fixture's humanoid() fills them, which it
  // does before activation. The overrides hand them out unchanged.
  engine::CapsuleCollider2D* capsule = nullptr;
  engine::RigidBody2D* bottom = nullptr;
  engine::RigidBody2D* top = nullptr;
  engine::RigidBody2D* legs = nullptr;
  // The colliders the probe has to ignore. The override returns a view into this vector, so it
  // must not be resized while that view is in use.
  std::vector<engine::Collider2D*> own;

 protected:
  engine::CapsuleCollider2D* capsuleBottomCollider() const override { return capsule; }
  engine::RigidBody2D* ragdollBottomBody() const override { return bottom; }
  engine::RigidBody2D* ragdollTopBody() const override { return top; }
  engine::RigidBody2D* ragdollLegsBody() const override { return legs; }
  std::span<engine::Collider2D* const> currentSetupColliders() const override { return own; }
};

class HumanoidGroundProbeTest : public EntitiesTest {
 protected:
  void SetUp() override {
    EntitiesTest::SetUp();
    app().types().add<ProbeHumanoid>();
  }
  // Kinematic by default, so the parts of a humanoid stay where they are put instead of falling.
  engine::RigidBody2D& body(const std::string& name, engine::Vec2 at, engine::Transform* parent = nullptr,
                            engine::RigidbodyType2D type = engine::RigidbodyType2D::Kinematic) {
    engine::SceneObject& o = engine::SceneObject::create(name, parent);
    auto& b = o.addComponent<engine::RigidBody2D>();
    b.setBodyType(type);
    b.setPosition(at);
    return b;
  }
  // Ground whose top lies at `top`, 10 wide around x = 0.
  engine::BoxCollider2D& ground(float top) {
    // The box is 1 high, so its centre goes half a unit below the wanted top: a top of 0.1 puts it
    // at -0.4.
    auto& g = body("Ground", {0.0f, top - 0.5f}, nullptr, engine::RigidbodyType2D::Static);
    auto& box = g.sceneObject().addComponent<engine::BoxCollider2D>();
    box.setSize({10.0f, 1.0f});
    return box;
  }
  // A humanoid standing with its capsule bottom at (0, 0).
  ProbeHumanoid& humanoid(bool flipped = false, engine::LayerMask groundLayers = engine::LayerMask::all()) {
    engine::SceneObject& o = engine::SceneObject::create("Humanoid");
    // Kept inactive until the start configuration, the layers and the body pointers are set, so
    // activation finds them complete.
    o.setActive(false);
    auto& h = o.addComponent<ProbeHumanoid>();
    h._groundedCheckLayerMask = groundLayers;
    h.startConfiguration = {PhysicsSetup::Capsule, Intent::Upright, 0, 0, {}, flipped};
    // The centre at 0.9 is half the capsule's height of 1.8, which puts its lowest point at y = 0.
    auto& capsuleBody = body("Capsule", {0.0f, 0.9f}, &o.transform());
    h.capsule = &capsuleBody.sceneObject().addComponent<engine::CapsuleCollider2D>();
    h.capsule->setSize({0.4f, 1.8f});
    h.own = {h.capsule};
    // The ragdoll parts are bare bodies without colliders. The pelvis pair at x = 2 and the legs
    // at x = 7 are far enough apart for the x of a hit to tell which one was probed.
    h.bottom = &body("BottomPelvis", {2.0f, 0.3f}, &o.transform());
    h.top = &body("TopPelvis", {2.0f, 0.8f}, &o.transform());
    h.legs = &body("Legs", {7.0f, 0.3f}, &o.transform());
    o.setActive(true);
    step();
    return h;
  }
};

// The floor's top at 0.1 lies slightly above the capsule's lowest point, so the ray has to start
// inside the capsule, which would be hit first if it were not hidden.
TEST_F(HumanoidGroundProbeTest, UprightProbeFindsGroundBelowTheForwardPointAndNotItsOwnCapsule) {
  makeEntityLevel();
  auto& floor = ground(0.1f);
  step();
  for (bool flipped : {false, true}) {
    ProbeHumanoid& h = humanoid(flipped);
    h.updateProperties();
    ASSERT_TRUE(h.grounded()) << "flipped " << flipped;
    EXPECT_EQ(h.groundHit().collider, &floor) << "its own capsule is hidden from the probe";
    EXPECT_NEAR(h.groundHit().point.x, flipped ? -0.15f : 0.15f, 1e-4f) << "the forward point is tried first";
    EXPECT_NEAR(h.groundHit().point.y, 0.1f, 1e-3f);
    // Hiding works through the depth of the collider's transform, so a z left changed would keep
    // the capsule out of later queries too.
    EXPECT_EQ(h.capsule->transform().localPosition().z, 0.0f) << "depth restored after the probe";
    // Removed at once, because the next humanoid stands in the same place and hides just its own
    // colliders, not those of this one.
    engine::destroyImmediate(h.sceneObject());
  }
}

// A top at -0.2 is out of reach. Moving the centre to -0.4 raises the top to 0.1, which is found;
// the second humanoid accepts layer 5 alone and so misses the same floor on layer 3.
TEST_F(HumanoidGroundProbeTest, GroundBelowTheRayIsNotFoundAndOnlyGroundLayersCount) {
  makeEntityLevel();
  auto& floor = ground(-0.2f);
  step();
  ProbeHumanoid& h = humanoid();
  h.updateProperties();
  EXPECT_FALSE(h.grounded());
  EXPECT_EQ(h.groundHit().collider, nullptr);

  floor.sceneObject().setLayer(3);
  floor.transform().setPosition({0.0f, -0.4f, 0.0f});
  step();
  h.updateProperties();
  EXPECT_TRUE(h.grounded()) << "within reach now";
  ProbeHumanoid& other = humanoid(false, engine::LayerMask{1u << 5});
  other.updateProperties();
  EXPECT_FALSE(other.grounded()) << "a collider outside the ground layers is no ground";
}

TEST_F(HumanoidGroundProbeTest, RagdollProbesAtItsPelvisAndOtherIntentsKeepTheLastResult) {
  makeEntityLevel();
  auto& floor = ground(0.1f);
  step();
  ProbeHumanoid& h = humanoid();
  h.updateProperties();
  ASSERT_TRUE(h.grounded());

  // Jumping: no probe, the value from before the jump stays.
  h.fire(TransitionEvent::Jumped);
  // The top is now at -4.5, so a new probe would find nothing. That grounded() stays true proves
  // the old result was kept.
  floor.transform().setPosition({0.0f, -5.0f, 0.0f});
  step();
  h.updateProperties();
  EXPECT_TRUE(h.grounded());
  h.fire(TransitionEvent::Done);
  h.updateProperties();
  EXPECT_FALSE(h.grounded()) << "upright again: probed";

  // Ragdoll: below the bottom pelvis body at (2, 0.3); the ray reaches 0.1 below it.
  h.fire(TransitionEvent::Hit);
  // The centre at -0.25 puts the top at 0.25, which is 0.05 below the pelvis body and within the
  // ray's reach of 0.1.
  floor.transform().setPosition({0.0f, 0.25f - 0.5f, 0.0f});
  step();
  h.updateProperties();
  ASSERT_TRUE(h.grounded());
  EXPECT_NEAR(h.groundHit().point.x, 2.0f, 1e-4f);
  EXPECT_NEAR(h.groundHit().point.y, 0.25f, 1e-3f);

  // Nothing below the pelvis or the torso: the legs are probed last.
  floor.transform().setPosition({10.0f, 0.25f - 0.5f, 0.0f});
  // The ground now spans x = 5 to 15, so it lies under the legs at 7 but not under the pelvis
  // bodies at 2.
  step();
  h.updateProperties();
  ASSERT_TRUE(h.grounded());
  EXPECT_NEAR(h.groundHit().point.x, 7.0f, 1e-4f);
}

}  // namespace
}  // namespace enttest
