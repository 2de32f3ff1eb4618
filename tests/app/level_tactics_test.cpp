// The island level in tactic mode, headless: Tom and Mira walk onto the island's waypoint, the
// run stops in the tactic state, the decisions send them on (right over the second span into
// the finish, or back left), Pause cannot skip an open decision, and the decisions stay with
// the level's "auto" construction.
#include "app/level_hud.h"
#include "tests/app/level_tactics_fixture.h"

#include "engine/ui/graphic.h"
#include "entities/visuals/humanoid_figure.h"
#include "vidade/elements/vidade_link_component.h"

namespace {

using namespace tacticslevel;

TEST_F(LevelTacticsTest, TheLevelIsWiredForTacticMode) {
  ASSERT_NE(survivor, nullptr);
  ASSERT_NE(handler, nullptr);
  ASSERT_NE(waypoint, nullptr);
  EXPECT_EQ(waypoint->waypointActions().size(), 3u) << "left, right and a grenade";
  ASSERT_TRUE(T::CharacterRegistry::doesSingletonInstanceExist());
  EXPECT_EQ(T::CharacterRegistry::instance()->levelCharacters().size(), 2u);
  auto* zombie = engine::findObjectOfType<PhysicsEntity_AI_Zombie>();
  ASSERT_NE(zombie, nullptr);
  EXPECT_NE(zombie->sceneObject().getComponent<Morn::StimulusSystem::HumanoidStimulusAdapter>(), nullptr);
  EXPECT_NE(zombie->sceneObject().getComponentInChildren<Morn::StimulusSystem::StimulusAgent>(), nullptr);
  EXPECT_NE(survivor->sceneObject().getComponent<Morn::StimulusSystem::HumanoidStimulusAdapter>(), nullptr);
}

// One colour per survivor: the shirt its figure wears in the world, the mark over it and its
// portrait on the tactic screen (the cap), each survivor its own.
TEST_F(LevelTacticsTest, EachSurvivorWearsTheColourOfItsPortrait) {
  std::vector<engine::Color32> seen;
  for (const char* name : {"Mira", "Tom"}) {
    const T::Character* c = character(name);
    PhysicsEntity_Protagonist* s = survivorNamed(name);
    ASSERT_TRUE(c && s) << name;
    const engine::Color32 own = engine::Color32::from(c->mainColor());
    const auto figures = s->sceneObject().getComponentsInChildren<Morn::Entities::Visuals::HumanoidFigure>(true);
    ASSERT_FALSE(figures.empty()) << name;
    for (const auto* f : figures) EXPECT_EQ(engine::Color32::from(f->shirt), own) << name << " " << f->sceneObject().name();
    ASSERT_TRUE(c->icon() && c->icon()->texture) << name;
    EXPECT_EQ(c->icon()->texture->pixel(12, 2), own) << name << "'s portrait cap";
    const engine::Transform* mark = s->capsule()->bottomRigidbody()->sceneObject().transform().find("Mark");
    ASSERT_NE(mark, nullptr) << name;
    EXPECT_EQ(engine::Color32::from(mark->sceneObject().getComponent<engine::SpriteRenderer>()->color), own) << name;
    seen.push_back(own);
  }
  EXPECT_NE(seen[0], seen[1]) << "two survivors, two colours";
}

// The grenade is needed: without it the zombies, facing the crossing, hold both survivors
// back on the far bank; the bridge is not what stops them.
TEST_F(LevelTacticsTest, WithoutTheGrenadeTheZombiesHoldTheSurvivorsBack) {
  runToTheIsland();
  T::WaypointDecisionSlot* slot = openSlot();
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->correspondingCharacter(), character("Tom")) << "Tom walks ahead";
  EXPECT_NEAR(survivorNamed("Tom")->capsule()->bottomRigidbody()->position().x, waypoint->transform().position().x, 1.0f);
  // Un-pausing does not skip the open decision: it goes back to the tactic state.
  states->set(app::kIngameLayer, app::kPauseMode);
  click({app::kPauseX, app::kPlayControlsY});
  EXPECT_EQ(ingame(), app::kTacticMode);

  // Both go right as soon as they arrive.
  handler->setWaypointDecision(slotOf("Tom", 0), move(Direction::Right), false);
  handler->setWaypointDecision(slotOf("Mira", 0), move(Direction::Right), false);
  EXPECT_TRUE(handler->allOutstandingDecisionsHandled());
  states->set(app::kIngameLayer, app::kPauseMode);
  click({app::kPauseX, app::kPlayControlsY});
  EXPECT_EQ(ingame(), app::kSimulateMode);
  EXPECT_FALSE(app().stepUntil([] { return LevelFinishHandler::instance()->canFinishLevel(); }, 1500))
      << "Tom at " << survivorNamed("Tom")->capsule()->bottomRigidbody()->position().x;
  int standing = 0;
  for (auto* z : engine::findObjectsOfType<PhysicsEntity_AI_Zombie>()) standing += z->active() ? 1 : 0;
  EXPECT_GT(standing, 0);
  for (const char* id : {"Mira", "Tom"}) EXPECT_TRUE(survivorNamed(id)->active()) << id << " is held back, not lost";
  for (const auto* link : V::VidadeLinkComponent::linksRegistry().elements) EXPECT_FALSE(link->isBroken());
}

TEST_F(LevelTacticsTest, TheLeftDecisionSendsTheSurvivorBack) {
  runToTheIsland();
  survivor = survivorNamed("Tom");
  T::WaypointDecisionSlot* slot = openSlot();
  ASSERT_NE(slot, nullptr);
  handler->setWaypointDecision(*slot, move(Direction::Left), false);
  handler->setWaypointDecision(slotOf("Mira", 0), move(Direction::Left), false);
  states->set(app::kIngameLayer, app::kSimulateMode);
  const float at = waypoint->transform().position().x;
  // He turns at once and walks back towards Mira, who comes the other way.
  ASSERT_TRUE(app().stepUntil([&] { return survivor->flipped(); }, 10));
  ASSERT_TRUE(app().stepUntil([&] { return x() < at - 0.5f; }, 1500)) << "survivor at " << x();
  EXPECT_FALSE(LevelFinishHandler::instance()->canFinishLevel());
}

}  // namespace

namespace {

TEST_F(LevelTacticsTest, TheDecisionComesBackWithTheAutoConstruction) {
  runToTheIsland();
  T::WaypointDecisionSlot* slot = openSlot();
  ASSERT_NE(slot, nullptr);
  handler->setWaypointDecision(*slot, move(Direction::Right), false);
  handler->setWaypointDecision(slotOf("Mira", 0), move(Direction::Right), false);
  states->set(app::kIngameLayer, app::kSimulateMode);
  step(10);
  states->set(app::kIngameLayer, app::kBuildMode);
  step(3);
  // The reset keeps the decision.
  ASSERT_TRUE(handler->hasAnyDecisionSaved());

  click({app::kLevelBackX, app::kLevelBackY});
  ASSERT_TRUE(app().stepUntil([&] { return app().sceneManager().activeScene().name() == app::kMainMenuSceneName; }, 240))
      << log().dump();
  enterLevel();
  ASSERT_NE(handler, nullptr);
  ASSERT_NE(waypoint, nullptr);
  // Read once the survivor had registered, not dropped for want of it.
  EXPECT_FALSE(handler->hasPendingSavedDecisions());
  ASSERT_TRUE(handler->hasAnyDecisionSaved()) << log().dump();
  for (const char* id : {"Mira", "Tom"}) {
    ASSERT_NE(character(id), nullptr);
    EXPECT_EQ(slotOf(id, 0).selectedAction(), move(Direction::Right)) << id;
  }

  // And it is taken without a stop: the run goes straight on over the waypoint.
  buildSpans();
  click({app::kModeButtonX, app::kHudY});
  const float past = waypoint->transform().position().x + 3.0f;
  ASSERT_TRUE(app().stepUntil([&] { return ingame() == app::kTacticMode || x() > past; }, 3000))
      << "survivor at " << x() << ", state " << ingame();
  EXPECT_NE(ingame(), app::kTacticMode);
}

}  // namespace

