// A survivor made from the game's template travels through a portal: the passage is counted,
// the survivor teleports (its bodies leave the simulation), follows the path step by step with
// the portal mover as its controller, gets the path's events, and stands upright at the end.
// A restart brings back the portal's count and the survivor's passage state.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "entities/humanoid/physics_entity_protagonist.h"
#include "entities/humanoid/setups/capsule.h"
#include "entities/portals/physics_object_mover_portal.h"
#include "entities/portals/portal.h"
#include "entities/portals/spline_path.h"
#include "tests/entities/templates/template_humanoid_test.h"

namespace enttest {
namespace {

using Morn::Directions::Direction;
using Morn::Entities::Humanoid::Intent;
using Morn::Entities::Humanoid::PhysicsEntity_Protagonist;
using namespace Morn::Entities::Portals;

// Sends one survivor through a one-use portal and checks the passage from start to finish, then
// again across a restart. SetUp builds the whole scene and starts the run, so a test begins with
// the survivor upright beside the path. The tests start a passage with usePortal and then only let
// steps pass. Progress is read from the survivor's current portal and its portal value, while the
// events it raises collect in a list that the fixture owns.
class SurvivorPortalTest : public TemplateHumanoidTest {
 protected:
  void SetUp() override {
    TemplateHumanoidTest::SetUp();
    makeHumanoidLevel();
    mover = &engine::SceneObject::create("PortalMover", &services().transform()).addComponent<PhysicsObjectMover_Portal>();
    // A raised path from beside the survivor up to a ledge at (4, 3).
    engine::SceneObject& o = engine::SceneObject::create("Ladder", &services().transform());
    auto& path = o.addComponent<SplinePath>();
    // Up 3 units, then 3 to the right. The points are set before rebuild, and the portal is given
    // the path afterwards.
    path.points = {{1.0f, 0.0f}, {1.0f, 3.0f}, {4.0f, 3.0f}};
    path.rebuild();
    portal = &o.addComponent<Portal>();
    portal->_spline = &path;
    portal->_portalDurationSteps = 10;
    portal->_useableDirections = {Direction::Up};
    // One passage is all the portal allows, which is what lets the tests see it refuse a second
    // one.
    portal->_usageCount = 1;
    portal->portalEvents = {{"Enter", 0.0f}, {"Top", 0.5f}};
    engine::SceneObject& ledge = engine::SceneObject::create("Ledge", &services().transform());
    // The box is 4 wide and 1 high around (6, 2.5), so it covers x 4 to 8 and y 2 to 3. Its top
    // left corner is (4, 3), exactly where the path ends, so the survivor has ground there.
    ledge.transform().setPosition({6.0f, 2.5f, 0.0f});
    ledge.addComponent<engine::RigidBody2D>().setBodyType(engine::RigidbodyType2D::Static);
    ledge.addComponent<engine::BoxCollider2D>().setSize({4.0f, 1.0f});
    step(2);
    drain();
    survivor = &spawn<PhysicsEntity_Protagonist>("Survivor.prefab", 0.0f);
    // Subscribed before the run starts, so no event of a passage can be missed.
    survivor->OnEvent.add([this](Direction d, std::string name) { events.emplace_back(d, std::move(name)); });
    run();
    steps(5);
  }
  PhysicsObjectMover_Portal* mover = nullptr;
  Portal* portal = nullptr;
  PhysicsEntity_Protagonist* survivor = nullptr;
  std::vector<std::pair<Direction, std::string>> events;
};

TEST_F(SurvivorPortalTest, ASurvivorIsCarriedAlongThePathAndCountedOnce) {
  ASSERT_EQ(mover->movedObjectsCount(), 1) << "the survivor is a portal-using entity";
  ASSERT_EQ(survivor->humanoidState().intent(), Intent::Upright);
  EXPECT_TRUE(portal->canBeUsed(Direction::Up));
  portal->usePortal(*survivor, Direction::Up);
  EXPECT_EQ(portal->usedCount(), 1);
  EXPECT_FALSE(portal->canBeUsed(Direction::Up)) << "one passage allowed";
  EXPECT_EQ(survivor->currentPortal(), portal);
  EXPECT_EQ(survivor->humanoidState().intent(), Intent::Teleporting);
  engine::RigidBody2D* bottom = survivor->movedBody();
  ASSERT_NE(bottom, nullptr);
  EXPECT_FALSE(bottom->simulated()) << "the bodies leave the simulation while teleporting";

  std::vector<float> values;
  ASSERT_TRUE(stepsUntil(
      [&] {
        // Samples are taken only while the portal is set, so the final value is checked separately
        // after the loop.
        if (survivor->currentPortal()) values.push_back(survivor->portalValue());
        return survivor->currentPortal() == nullptr;
      },
      20));
  ASSERT_GE(values.size(), 8u) << "a passage of ten steps";
  for (std::size_t i = 1; i < values.size(); ++i) EXPECT_GT(values[i], values[i - 1]) << "one fraction per step";
  EXPECT_FLOAT_EQ(survivor->portalValue(), 1.0f);
  EXPECT_EQ(survivor->humanoidState().intent(), Intent::Upright) << "Done ends the teleport";
  EXPECT_TRUE(bottom->simulated());
  EXPECT_NEAR(bottom->position().x, 4.0f, 0.3f) << "at the end of the path";
  EXPECT_GT(bottom->position().y, 2.5f);
  // An assert rather than an expect, because the next lines index both entries.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], (std::pair<Direction, std::string>{Direction::Up, "Enter"}));
  EXPECT_EQ(events[1], (std::pair<Direction, std::string>{Direction::Up, "Top"}));

  // A second try is refused: no passage, no count.
  portal->usePortal(*survivor, Direction::Up);
  EXPECT_EQ(portal->usedCount(), 1);
  EXPECT_EQ(survivor->currentPortal(), nullptr);
  EXPECT_TRUE(log().contains("Tried to use unusable portal!"));
}

TEST_F(SurvivorPortalTest, ARestartBringsBackTheCountAndThePassageState) {
  portal->usePortal(*survivor, Direction::Up);
  steps(3);
  ASSERT_EQ(survivor->currentPortal(), portal);
  // Without a passage under way, the zeros expected after the restart would prove nothing. Three
  // of the ten steps leave it partly done.
  ASSERT_GT(survivor->portalValue(), 0.0f);
  setState("BuildMode");
  app().step(2);
  run();
  EXPECT_EQ(portal->usedCount(), 0);
  EXPECT_EQ(survivor->currentPortal(), nullptr);
  // A finished passage leaves the value at 1, so 0 shows that the state was restored and not that
  // the passage ran to its end.
  EXPECT_FLOAT_EQ(survivor->portalValue(), 0.0f);
  EXPECT_EQ(survivor->humanoidState().intent(), Intent::Upright);
  EXPECT_TRUE(portal->canBeUsed(Direction::Up));
}

}  // namespace
}  // namespace enttest
