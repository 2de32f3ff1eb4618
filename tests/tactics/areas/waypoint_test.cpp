/*
 * Drives one waypoint through hand-numbered steps and checks when it asks for a decision about a
 * survivor standing in it. The fixture builds a level with a character registry, the waypoint and
 * a survivor registered as anna, and installs a decision requester that records each request as
 * text for the tests to compare. Steps go through stepAt, which applies the contact between the
 * handling of exits and the handling of visits. Step numbers have to rise within a test, because
 * an exit becomes final by the number of steps since it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entities/humanoid/physics_entity_protagonist.h"
#include "tactics/areas/waypoint.h"
#include "tactics/characters/character_registry.h"
#include "tactics/tactics_types.h"
#include "tests/entities/support/entities_test.h"

namespace {

using Morn::Tactics::Character;
using Morn::Tactics::CharacterRegistry;
using Morn::Tactics::Waypoint;

// A survivor whose ground probe finds ground exactly while `groundBelow` is set.
class StandingSurvivor : public Morn::Entities::Humanoid::PhysicsEntity_Protagonist {
  ENGINE_TYPE(StandingSurvivor, "Tests.StandingSurvivor", Morn::Entities::Humanoid::PhysicsEntity_Protagonist)

 public:
  bool groundBelow = false;

 protected:
  void updateGroundMeta() override {
    engine::RayHit2D hit{};
    // The address is just a non-null mark for ground found. No collider lives there, so nothing
    // these tests run may follow it.
    if (groundBelow) hit.collider = reinterpret_cast<engine::Collider2D*>(0x10);
    setGroundHit(hit);
  }
};

class WaypointTest : public enttest::EntitiesTest {
 protected:
  void SetUp() override {
    EntitiesTest::SetUp();
    registerTacticsTypes(app().types());
    app().types().add<StandingSurvivor>();
    makeEntityLevel();
    engine::Transform* level = stepper->sceneObject().transform().parent();
    characters = &engine::SceneObject::create("Characters", level).addComponent<CharacterRegistry>();
    waypoint = &engine::SceneObject::create("Waypoint", level).addComponent<Waypoint>();
    Waypoint::setDecisionRequester([this](const Character& c, Waypoint::Protagonist&, Waypoint& w) {
      requests.push_back(c.id() + "@" + w.sceneObject().name());
    });
    survivor = &spawn<StandingSurvivor>("Survivor");
    characters->registerCharacter(&anna, survivor);
  }
  void TearDown() override {
    // The requester is static and its lambda captures this fixture, so it has to be emptied before
    // the fixture goes away.
    Waypoint::setDecisionRequester({});
    EntitiesTest::TearDown();
  }

  void stand(bool grounded) {
    survivor->groundBelow = grounded;
    // Refreshes the survivor's properties at once, so the next stepAt already sees the new ground
    // state.
    survivor->updateProperties();
  }
  // One step: final exits before physics, the contact, the visit after physics.
  void stepAt(int32_t s, char contact) {
    waypoint->dropFinalExits(s);
    // Any other character, such as '.', makes a step without contact.
    if (contact == 'T') waypoint->entityTouching(*survivor, s);
    if (contact == 'L') waypoint->entityLeft(*survivor, s);
    waypoint->handleWaypointCharacters();
  }

  Character anna{"anna", "Anna"};
  CharacterRegistry* characters = nullptr;
  Waypoint* waypoint = nullptr;
  StandingSurvivor* survivor = nullptr;
  std::vector<std::string> requests;
};

TEST_F(WaypointTest, ServiceOrdersFollowTheTacticalStep) {
  EXPECT_EQ(waypoint->order(), 27);
  EXPECT_TRUE(static_cast<bool>(waypoint->beforePhysics2D()));
  EXPECT_TRUE(static_cast<bool>(waypoint->updateConsistent()));
}

TEST_F(WaypointTest, AirborneSurvivorAsksOnceItStandsAndOnlyOncePerVisit) {
  stand(false);
  stepAt(1, 'T');
  stepAt(2, 'T');
  EXPECT_TRUE(requests.empty()) << "airborne survivors cannot stop";
  stand(true);
  stepAt(3, 'T');
  stepAt(4, 'T');
  EXPECT_EQ(requests, (std::vector<std::string>{"anna@Waypoint"}));
  EXPECT_EQ(waypoint->handledCharacterDecisions(), (std::vector<std::string>{"anna"}));

  // A short hop out is the same visit.
  stepAt(5, 'L');
  // Left in step 5 and back in step 7: the gap is too short for a final exit, so anna still counts
  // as handled.
  stepAt(7, 'T');
  EXPECT_EQ(requests.size(), 1u);

  // Once the exit is final the next visit asks again.
  stepAt(8, 'L');
  // Six steps without contact let the exit of step 8 become final, which takes anna off the
  // handled list.
  for (int32_t s = 9; s <= 14; ++s) stepAt(s, '.');
  EXPECT_TRUE(waypoint->handledCharacterDecisions().empty());
  stepAt(15, 'T');
  EXPECT_EQ(requests.size(), 2u);
}

TEST_F(WaypointTest, InactiveOrUnregisteredSurvivorsAreNotAsked) {
  stand(true);
  survivor->setActive(false);
  stepAt(1, 'T');
  EXPECT_TRUE(requests.empty());
  survivor->setActive(true);
  // The survivor is active and standing again, so the missing registration alone holds back the
  // request.
  characters->unRegisterCharacter(&anna);
  stepAt(2, 'T');
  EXPECT_TRUE(requests.empty());
  characters->registerCharacter(&anna, survivor);
  // The two refused steps did not mark anna as handled, so the same lasting contact asks now.
  stepAt(3, 'T');
  EXPECT_EQ(requests.size(), 1u);
}

}  // namespace
