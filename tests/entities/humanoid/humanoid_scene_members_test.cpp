// What level scene files write into entities: the member ids of the entity base and the
// humanoid, reached through every humanoid kind, with the values they set.
#include <gtest/gtest.h>

#include "entities/humanoid/physics_entity_ai.h"
#include "entities/humanoid/physics_entity_protagonist.h"
#include "persistence/serializer/host_serializer.h"
#include "scenes/serialization/scene_attributes.h"
#include "tests/entities/support/entities_test.h"

namespace enttest {
namespace {

using namespace Morn::Entities::Humanoid;
using Vt::Serializer::HostSerializer;
using Vt::Serializer::SceneMembers;

class HumanoidSceneMembersTest : public EntitiesTest {};

// Passes a value through the serializer and lets the member read it back, as a loaded file would.
// V must be the type the member reads, hence int32_t{42}. A failed assertion leaves this helper
// but not the calling test.
template <class V>
void writeMember(const Vt::Serializer::ResolvedSceneMembers& members, int32_t id, engine::Component& c, const V& value) {
  const Vt::Serializer::SceneMember* m = members.find(id);
  ASSERT_NE(m, nullptr) << "member id " << id;
  HostSerializer out;
  HostSerializer::serialize(out, value);
  // A second serializer over a copy of the bytes begins reading at the start.
  HostSerializer in{std::vector<uint8_t>(out.byteArray())};
  m->read(c, in);
}

TEST_F(HumanoidSceneMembersTest, FileIdsReachTheBaseAndHumanoidMembersOfEveryKind) {
  // Must run before resolve(), which looks up the ids registered here.
  Morn::Entities::registerEntitySceneMembers();
  makeEntityLevel();
  engine::SceneObject& o = engine::SceneObject::create("H", stepper->sceneObject().transform().parent());
  // The members are written while the object is inactive, because activation is what turns the
  // start configuration into a state.
  o.setActive(false);
  TestHumanoid& h = o.addComponent<TestHumanoid>();
  EXPECT_TRUE(SceneMembers::takesPart(engine::typeOf<PhysicsEntity_AI_Zombie>()));
  EXPECT_TRUE(SceneMembers::takesPart(engine::typeOf<PhysicsEntity_Protagonist>()));
  const auto* members = SceneMembers::resolve(h.type());
  ASSERT_NE(members, nullptr);

  writeMember(*members, 1, h, true);
  writeMember(*members, 2, h, false);
  writeMember(*members, 99, h, int32_t{42});
  writeMember(*members, 18,
              h, PhysicsEntity_Humanoid_StartConfiguration(PhysicsSetup::Capsule, Intent::RidingPickup, 0, 0, {}, true));
  writeMember(*members, 19, h, 100.0f);
  writeMember(*members, 20, h, 3.0f);
  writeMember(*members, 30, h, 5.0f);
  writeMember(*members, 31, h, 2.5f);
  EXPECT_EQ(h.getRefID(), 42);
  EXPECT_FALSE(h.active());
  EXPECT_EQ(h.movementForce(), 100.0f);
  EXPECT_EQ(h.maxRelativeMovementSpeed(), 3.0f);
  EXPECT_EQ(h.forwardStumbleSpeed(), 5.0f);
  EXPECT_EQ(h.backwardStumbleSpeed(), 2.5f);

  o.setActive(true);
  step();
  EXPECT_TRUE(h.flipped()) << "the start configuration's facing";
  // The inactive flag outweighs the configured Capsule and RidingPickup, while the facing from the
  // same configuration still applies.
  EXPECT_EQ(h.humanoidState(), HumanoidState(Intent::Ragdoll, PhysicsSetup::Ragdoll))
      << "written as not active: starts as a ragdoll";
}

}  // namespace
}  // namespace enttest
