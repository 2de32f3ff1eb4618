// Riders fall off their vehicle when tilted at least the angle limit against it, once, and
// only while riding.
#include <gtest/gtest.h>

#include "engine/physics2d/rigid_body_2d.h"
#include "entities/vehicles/humanoid_vehicle_attachment.h"
#include "tests/entities/support/entities_test.h"

namespace enttest {
namespace {

using namespace Morn::Entities::Humanoid;

// The difference is wrapped into half a turn either way: from 350 to 15 is -335, plus 360 gives
// 25. Whole turns drop out, so 720 to -30 is -750 + 720 = -30, and exactly half a turn comes out
// as +180.
TEST(HumanoidVehicleAttachmentAngleTest, ShortestSignedDifference) {
  struct Case {
    float from, to, d;
  };
  const Case cases[] = {{350, 15, 25}, {15, 350, -25}, {0, 30, 30}, {0, 180, 180}, {720, -30, -30}, {10, 10, 0}};
  for (const Case& c : cases) EXPECT_NEAR(HumanoidVehicleAttachment::deltaAngle(c.from, c.to), c.d, 1e-4f) << c.from << "->" << c.to;
}

class HumanoidVehicleAttachmentTest : public EntitiesTest {
 protected:
  // Plain pointers to components owned by the scene; they are good only while those objects exist.
  struct Rig {
    TestHumanoid* humanoid;
    engine::RigidBody2D* vehicle;
    engine::RigidBody2D* rider;
    HumanoidVehicleAttachment* attachment;
  };
  // Builds a rider already in the riding state, a vehicle and the attachment between them. The
  // rider and the attachment stay inactive until their fields are set, and the rider is activated
  // first so that its state is in place when the attachment starts. Both bodies are kinematic, so
  // they keep the rotations a test gives them.
  Rig rig() {
    engine::Transform* services = stepper->sceneObject().transform().parent();
    engine::SceneObject& ho = engine::SceneObject::create("Rider", services);
    ho.setActive(false);
    auto& h = ho.addComponent<TestHumanoid>();
    h.startConfiguration = {PhysicsSetup::Capsule, Intent::RidingPickup, 0, 0, {}, false};
    engine::SceneObject& bodyObject = engine::SceneObject::create("Pelvis", &ho.transform());
    auto& riderBody = bodyObject.addComponent<engine::RigidBody2D>();
    riderBody.setBodyType(engine::RigidbodyType2D::Kinematic);
    engine::SceneObject& vo = engine::SceneObject::create("Vehicle", services);
    auto& vehicleBody = vo.addComponent<engine::RigidBody2D>();
    vehicleBody.setBodyType(engine::RigidbodyType2D::Kinematic);
    engine::SceneObject& ao = engine::SceneObject::create("Attachment", services);
    ao.setActive(false);
    auto& a = ao.addComponent<HumanoidVehicleAttachment>();
    a.vehicleBody = &vehicleBody;
    a.humanoidBody = &riderBody;
    ho.setActive(true);
    ao.setActive(true);
    step();
    return {&h, &vehicleBody, &riderBody, &a};
  }
};

TEST_F(HumanoidVehicleAttachmentTest, ARiderTiltedToTheLimitFallsOffOnceInTheStep) {
  makeEntityLevel();
  engine::SceneObject& handlerObject =
      engine::SceneObject::create("Attachments", stepper->sceneObject().transform().parent());
  auto& handler = handlerObject.addComponent<HumanoidVehicleAttachmentHandler>();
  step(2);
  Rig r = rig();
  // Only the pelvis body was assigned, so the attachment found the humanoid by itself from that
  // body.
  ASSERT_EQ(r.attachment->humanoid.get(), r.humanoid);
  ASSERT_EQ(handler.humanoidVehicleAttachments().size(), 1u);
  EXPECT_EQ(handler.order(), 93);

  // The tilt is measured across the wrap at 360: 350 to 15 is 25 degrees, 350 to 19.9 is 29.9, and
  // 350 to 20 is the limit of 30.
  r.vehicle->setRotation(350.0f);
  r.rider->setRotation(15.0f);
  handler.handle();
  EXPECT_EQ(r.humanoid->humanoidState(), HumanoidState(Intent::RidingPickup, PhysicsSetup::Capsule)) << "25 degrees";
  r.rider->setRotation(19.9f);
  handler.handle();
  EXPECT_EQ(r.humanoid->humanoidState().intent(), Intent::RidingPickup) << "29.9 degrees";

  int changes = 0;
  // Counting starts just before the fall, so the total holds nothing from the setup.
  r.humanoid->StateChanged.add([&](HumanoidState, HumanoidState) { ++changes; });
  r.rider->setRotation(20.0f);
  handler.handle();
  EXPECT_EQ(r.humanoid->humanoidState(), HumanoidState(Intent::Ragdoll, PhysicsSetup::Ragdoll)) << "exactly the limit";
  // The tilt is still 30 degrees here; what stops a second fall is that the intent is now Ragdoll
  // and no longer RidingPickup.
  handler.handle();
  EXPECT_EQ(changes, 1) << "no longer riding: falls off once";

  // Deactivating the attachment takes it out of the handler's list, so the handler keeps no entry
  // for an inactive object.
  r.attachment->sceneObject().setActive(false);
  EXPECT_TRUE(handler.humanoidVehicleAttachments().empty());
}

}  // namespace
}  // namespace enttest
