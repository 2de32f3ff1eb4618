// The tactic screen of the island level through scripted mouse input: survivors, slots and
// actions picked by clicks, a grenade aimed by dragging the handle (the thrown grenade flies
// along the preview), and the aimed decision kept with the "auto" construction.
#include "tests/app/level_tactics_fixture.h"

#include <cmath>
#include <cstdlib>

#include "app/tactic_screen.h"
#include "engine/core/rect_transform.h"
#include "engine/input/input_script.h"
#include "engine/render/renderer.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "entities/explosives/explosive_object.h"
#include "tactics/ammunition/level_ammunition_config.h"
#include "tactics/ammunition/level_ammunition_handler.h"
#include "tactics/characters/character_root_binding.h"
#include "tactics/pivot/moveable_pivot.h"
#include "tactics/pivot/pivot_geometry.h"
#include "tactics/selection/decision_slot_bindings.h"
#include "tactics/trajectory/trajectory_calculator.h"
#include "tactics/trajectory/trajectory_data_root_binding.h"

namespace {

using namespace tacticslevel;
using Morn::Entities::Explosives::ExplosiveObject;

class LevelTacticScreenTest : public LevelTacticsTest {
 protected:
  engine::Vec2 screenSize() const override { return {1280, 720}; }

  void SetUp() override {
    LevelTacticsTest::SetUp();
    shots = std::getenv("LEVEL_TACTICS_SHOTS");
  }
  void shot(const char* name) {
    if (shots) engine::ui::saveScreenshot((fs::path(shots) / name).string());
  }

  // Mira's second stop at the island, after her grenade: her second slot is selected.
  void secondStop();

  const char* shots = nullptr;
};

TEST_F(LevelTacticScreenTest, PickASurvivorASlotAndAnActionThenResume) {
  EXPECT_FALSE(shown("TacticScreen"));
  runToTheIsland();
  step(3);
  ASSERT_TRUE(shown("TacticScreen"));
  EXPECT_EQ(entries("Survivors").size(), 2u) << "Mira and Tom";
  // Tom, ahead of Mira, waits first: he is selected with the slot he waits for.
  EXPECT_EQ(selectedCharacter(), character("Tom"));
  EXPECT_EQ(selectedSlot(), &slotOf("Tom", 0));
  EXPECT_EQ(entries("Waiting").size(), 1u);
  EXPECT_EQ(entries("Options"), (std::vector<std::string>{"Move_Left", "Move_Right", "Throw_Grenade"}));
  shot("tactic_1_entered.png");

  // Resume cannot skip Tom's open slot.
  resume();
  EXPECT_EQ(ingame(), app::kTacticMode);

  // Mira, by a click on her entry: nobody waits for her yet, so no slot is selected; her
  // first slot is planned ahead on the row.
  pickSurvivor(0);
  EXPECT_EQ(selectedCharacter(), character("Mira"));
  EXPECT_EQ(selectedSlot(), nullptr);
  pickSlot(0);
  ASSERT_EQ(selectedSlot(), &slotOf("Mira", 0));
  pickOption(optionIndex("Move_Right"));
  EXPECT_EQ(slotOf("Mira", 0).selectedAction(), move(Direction::Right));
  EXPECT_EQ(selectedSlot(), nullptr) << "a move deselects the slot";
  // A later slot planned and cleared again with the remove entry.
  pickSlot(2);
  pickOption(optionIndex("Move_Left"));
  EXPECT_EQ(slotOf("Mira", 2).selectedAction(), move(Direction::Left));
  pickSlot(2);
  ASSERT_EQ(entries("Options").back(), "RemoveOption(Clone)");
  click({app::tacticOptionX(static_cast<int>(entries("Options").size()) - 1, static_cast<int>(entries("Options").size())),
         app::kTacticOptionsY});
  EXPECT_EQ(slotOf("Mira", 2).selectedAction(), nullptr);

  // Tom: his entry selects his waiting slot again.
  pickSurvivor(1);
  EXPECT_EQ(selectedCharacter(), character("Tom"));
  ASSERT_EQ(selectedSlot(), &slotOf("Tom", 0));
  pickOption(optionIndex("Move_Right"));
  EXPECT_EQ(slotOf("Tom", 0).selectedAction(), move(Direction::Right));
  ASSERT_EQ(entries("Waiting").size(), 1u);
  engine::Transform* line = engine::SceneObject::find("Waiting")->transform().child(0).find("Text");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->sceneObject().getComponent<engine::ui::Text>()->text(), "Tom, slot 1: decided");
  // The line carries the waiting survivor's portrait.
  engine::Transform* portrait = engine::SceneObject::find("Waiting")->transform().child(0).find("Survivor");
  ASSERT_NE(portrait, nullptr);
  ASSERT_NE(character("Tom")->icon(), nullptr);
  EXPECT_NE(character("Tom")->icon(), character("Mira")->icon()) << "in each survivor's colour";
  EXPECT_EQ(portrait->sceneObject().getComponent<engine::ui::Image>()->sprite, character("Tom")->icon());
  shot("tactic_2_decided.png");

  resume();
  EXPECT_EQ(ingame(), app::kSimulateMode);
  step(3);
  EXPECT_FALSE(shown("TacticScreen"));
  EXPECT_TRUE(slotOf("Tom", 0).handled());
  // Mira's planned slot is taken without a stop.
  ASSERT_TRUE(app().stepUntil([] { return T::DecisionHandler::existingInstance()->getCharacterWaypointSlots(
                                              *character("Mira"), *engine::findObjectOfType<T::Waypoint>())[0]->handled(); },
                              600))
      << "state " << ingame();
  EXPECT_NE(ingame(), app::kTacticMode);
}

// A stop whose waiting survivor and waypoint are already the selected ones still selects the
// slot the survivor waits for (the slot follows only changes of the two).
TEST_F(LevelTacticScreenTest, TheFirstStopSelectsTheWaitingSlotAlsoWhenItsSurvivorWasSelectedBefore) {
  step(3);
  auto* who = named<T::CharacterRootBinding>(app::kSelectedCharacterBinding);
  ASSERT_NE(who, nullptr);
  who->setImmediate(character("Tom"));
  step(3);
  runToTheIsland();
  step(3);
  EXPECT_EQ(selectedCharacter(), character("Tom"));
  EXPECT_EQ(selectedSlot(), &slotOf("Tom", 0));
  EXPECT_EQ(entries("Options"), (std::vector<std::string>{"Move_Left", "Move_Right", "Throw_Grenade"}));
}

// The second stop at the same waypoint selects the slot the survivor waits for now, as the
// first one did; before, the handled first slot stayed selected and its choices did nothing.
TEST_F(LevelTacticScreenTest, EachStopSelectsTheSlotTheSurvivorWaitsForNow) {
  for (const bool planAhead : {true, false}) {
    SCOPED_TRACE(planAhead ? "Mira's grenade planned while Tom waits" : "Mira's grenade chosen when she waits");
    if (!planAhead) {
      click({app::kModeButtonX, app::kHudY});
      ASSERT_TRUE(app().stepUntil([&] { return ingame() == app::kBuildMode; }, 120));
      for (const char* who : {"Tom", "Mira"})
        for (int i = 0; i < 2; ++i) T::DecisionHandler::existingInstance()->setWaypointDecision(slotOf(who, i), nullptr, false);
      click({app::kModeButtonX, app::kHudY});
      ASSERT_TRUE(app().stepUntil([&] { return ingame() == app::kTacticMode; }, 1200));
    } else {
      runToTheIsland();
    }
    step(3);
    ASSERT_EQ(selectedSlot(), &slotOf("Tom", 0));
    pickOption(optionIndex("Move_Right"));
    ASSERT_EQ(slotOf("Tom", 0).selectedAction(), move(Direction::Right));
    if (planAhead) {
      pickSurvivor(0);
      pickSlot(0);
    } else {
      resume();
      ASSERT_TRUE(app().stepUntil([&] { return ingame() == app::kTacticMode; }, 1200)) << "Mira never waited";
      step(3);
      ASSERT_EQ(selectedSlot(), &slotOf("Mira", 0));
    }
    pickOption(optionIndex("Throw_Grenade"));
    ASSERT_EQ(slotOf("Mira", 0).selectedAction(), grenade());
    resume();
    ASSERT_EQ(ingame(), app::kSimulateMode);
    secondStop();
  }
}

void LevelTacticScreenTest::secondStop() {
  ASSERT_TRUE(app().stepUntil([&] { return ingame() == app::kTacticMode; }, 1200)) << "Mira never waited again";
  step(3);
  ASSERT_TRUE(slotOf("Mira", 0).handled());
  EXPECT_EQ(selectedCharacter(), character("Mira"));
  EXPECT_EQ(selectedSlot(), &slotOf("Mira", 1));
  EXPECT_EQ(entries("Options"), (std::vector<std::string>{"Move_Left", "Move_Right"})) << "no grenade left";
  pickOption(optionIndex("Move_Right"));
  EXPECT_EQ(slotOf("Mira", 1).selectedAction(), move(Direction::Right));
  resume();
  EXPECT_EQ(ingame(), app::kSimulateMode);
}

TEST_F(LevelTacticScreenTest, TheModeButtonLeavesTheTacticStopForBuilding) {
  runToTheIsland();
  step(2);
  auto* caption = engine::SceneObject::find("Mode")->getComponentInChildren<engine::ui::Text>();
  EXPECT_EQ(caption->text(), "Build") << "the run is only stopped";
  click({app::kModeButtonX, app::kHudY});
  EXPECT_EQ(ingame(), app::kBuildMode);
  step(2);
  EXPECT_EQ(caption->text(), "Simulate");
  EXPECT_FALSE(shown("TacticScreen"));
}

TEST_F(LevelTacticScreenTest, AGrenadeAimedWithTheHandleFliesAlongThePreviewAndStopsTheZombie) {
  runToTheIsland();
  step(3);
  // Mira's grenade planned while Tom waits.
  pickSurvivor(0);
  ASSERT_EQ(selectedCharacter(), character("Mira"));
  EXPECT_FALSE(shown("AimFrame"));
  pickSlot(0);
  pickOption(optionIndex("Throw_Grenade"));
  T::WaypointDecisionSlot& throwSlot = slotOf("Mira", 0);
  ASSERT_EQ(throwSlot.selectedAction(), grenade());
  EXPECT_EQ(selectedSlot(), &throwSlot) << "a throw keeps its slot for aiming";
  step(2);
  ASSERT_TRUE(shown("AimFrame"));
  ASSERT_TRUE(shown("AimPreviewLine"));
  shot("tactic_3_throw.png");

  dragHandle(-55.0f, 1.0f);
  ASSERT_TRUE(throwSlot.getActionMeta(grenade()).has_value());
  const engine::Vec2 v = *throwSlot.getActionMeta(grenade());
  EXPECT_NEAR(std::atan2(-v.x, v.y) * 57.2958f, -55.0f, 0.01f) << v.x << ", " << v.y;
  EXPECT_NEAR(v.magnitude(), 4.0f + 8.0f * (1.0f - 0.2f) / 0.8f, 0.05f) << "the speed follows the distance";
  auto* calculator = named<Morn::Trajectory::TrajectoryCalculator>("TrajectoryCalculator");
  ASSERT_NE(calculator, nullptr);
  const std::vector<engine::Vec2> preview = calculator->TrajectoryPoints();
  ASSERT_GT(preview.size(), 10u);
  const engine::Vec3 origin = named<Morn::Trajectory::TrajectoryDataRootBinding>("Trajectory")->data()->Origin;
  auto* line = named<engine::LineRenderer>("AimPreviewLine");
  ASSERT_NE(line, nullptr);
  ASSERT_EQ(line->positions.size(), preview.size());
  EXPECT_NEAR(line->positions[5].x, origin.x + preview[5].x, 1e-4f) << "the line shows the preview";
  shot("tactic_4_aimed.png");

  // Then right; Tom goes right at once.
  pickSlot(1);
  pickOption(optionIndex("Move_Right"));
  EXPECT_EQ(slotOf("Mira", 1).selectedAction(), move(Direction::Right));
  pickSurvivor(1);
  pickOption(optionIndex("Move_Right"));
  resume();
  ASSERT_EQ(ingame(), app::kSimulateMode);

  // The grenade leaves at the action's point and follows the previewed path step by step.
  ExplosiveObject* thrown = nullptr;
  ASSERT_TRUE(app().stepUntil(
      [&] {
        for (ExplosiveObject* e : engine::findObjectsOfType<ExplosiveObject>())
          if (e->rigidbody() != nullptr) thrown = e;
        return thrown != nullptr;
      },
      600))
      << "state " << ingame();
  engine::RigidBody2D* body = thrown->rigidbody();
  const int spawned = PhysicsStepper::step();
  std::vector<engine::Vec2> flown;
  while (flown.size() < 8) {
    if (PhysicsStepper::step() != spawned + static_cast<int>(flown.size())) {
      step();
      continue;
    }
    flown.push_back(body->position() - engine::Vec2{origin.x, origin.y});
    step();
  }
  for (std::size_t k = 0; k < flown.size(); ++k)
    EXPECT_NEAR((flown[k] - preview[k + 1]).magnitude(), 0.0f, 0.02f)
        << "step " << k << ": flew " << flown[k].x << ", " << flown[k].y << " previewed " << preview[k + 1].x << ", "
        << preview[k + 1].y;
  EXPECT_EQ(Morn::Tactics::LevelAmmunitionHandler::instance()->config()->config.front().ammunition(), 0);

  const std::vector<PhysicsEntity_AI_Zombie*> zombies = engine::findObjectsOfType<PhysicsEntity_AI_Zombie>();
  ASSERT_FALSE(zombies.empty());
  ASSERT_TRUE(app().stepUntil([&] { return !zombies.front()->active(); }, 600)) << "the blast stops the zombie";
  step(2);
  for (auto* z : zombies) EXPECT_FALSE(z->active()) << z->sceneObject().name() << " is caught in the blast";
  ASSERT_TRUE(app().stepUntil([] { return LevelFinishHandler::instance()->canFinishLevel(); }, 3000))
      << "Mira at " << survivorNamed("Mira")->capsule()->bottomRigidbody()->position().x << ", Tom at "
      << survivorNamed("Tom")->capsule()->bottomRigidbody()->position().x;
}

// The raw mouse also reaches the bridge's input: a long press on the handle must not hand the
// drag to the joint mover, which would let go of the handle.
TEST_F(LevelTacticScreenTest, TheHandleFollowsALongPressAndDragOfTheMouse) {
  ASSERT_NO_FATAL_FAILURE(chooseMirasGrenade());
  auto* pivot = engine::findObjectOfType<T::MoveablePivot>();
  ASSERT_NE(pivot, nullptr);
  const engine::Vec3 h = pivot->sceneObject().rectTransform()->transformPoint({0, 0, 0});
  const engine::Vec2 local = T::directionOfAngle(-60.0f) * pivot->scale;
  const engine::Vec3 t = pivot->transform().parent()->parent()->sceneObject().rectTransform()->transformPoint({local.x, local.y, 0});
  const engine::Vec2 from{h.x, h.y}, to{t.x, t.y};
  engine::ui::PointerInput::current().mouseMove(from);
  const long long f = app().engine().timeState().frameCount + 1;
  std::string script = std::to_string(f) + " mouse move " + std::to_string(from.x) + " " + std::to_string(from.y) + "\n" +
                       std::to_string(f + 1) + " mouse down 0\n";
  for (int i = 1; i <= 4; ++i) {
    const engine::Vec2 p = from + (to - from) * (static_cast<float>(i) / 4.0f);
    script += std::to_string(f + 30 + i) + " mouse move " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
  }
  script += std::to_string(f + 40) + " mouse up 0\n";
  app().input().append(engine::parseInputScript(script, "aim"));
  // The headless UI pointer is fed by hand, frame by frame as a window would feed it.
  auto& ui = engine::ui::PointerInput::current();
  for (long long frame = f; frame < f + 46; ++frame) {
    if (frame == f + 1) ui.mouseButton(0, true);
    if (frame > f + 30 && frame <= f + 34) ui.mouseMove(from + (to - from) * (static_cast<float>(frame - f - 30) / 4.0f));
    if (frame == f + 40) ui.mouseButton(0, false);
    step();
  }
  EXPECT_NEAR(std::atan2(-pivot->Direction.x, pivot->Direction.y) * 57.2958f, -60.0f, 0.01f);
  ASSERT_TRUE(slotOf("Mira", 0).getActionMeta(grenade()).has_value());
  EXPECT_NEAR(slotOf("Mira", 0).getActionMeta(grenade())->magnitude(), 12.0f, 0.05f) << "full reach: top speed";
}

TEST_F(LevelTacticScreenTest, TheAimedGrenadeComesBackWithTheAutoConstruction) {
  runToTheIsland();
  step(3);
  pickSurvivor(0);
  pickSlot(0);
  pickOption(optionIndex("Throw_Grenade"));
  dragHandle(-30.0f, 1.0f);
  ASSERT_TRUE(slotOf("Mira", 0).getActionMeta(grenade()).has_value());
  const engine::Vec2 aimed = *slotOf("Mira", 0).getActionMeta(grenade());
  pickSlot(1);
  pickOption(optionIndex("Move_Right"));
  // Back to building, and out of the level.
  click({app::kModeButtonX, app::kHudY});
  ASSERT_EQ(ingame(), app::kBuildMode);
  click({app::kLevelBackX, app::kLevelBackY});
  ASSERT_TRUE(app().stepUntil([&] { return app().sceneManager().activeScene().name() == app::kMainMenuSceneName; }, 240));
  enterLevel();
  ASSERT_NE(handler, nullptr);
  ASSERT_TRUE(handler->hasAnyDecisionSaved()) << log().dump();
  EXPECT_EQ(slotOf("Mira", 0).selectedAction(), grenade());
  ASSERT_TRUE(slotOf("Mira", 0).getActionMeta(grenade()).has_value());
  EXPECT_EQ(*slotOf("Mira", 0).getActionMeta(grenade()), aimed) << "with its aim";
  EXPECT_EQ(slotOf("Mira", 1).selectedAction(), move(Direction::Right));

  // The next run stops only for Tom; the aim handle shows the saved aim when her slot is picked.
  runToTheIsland();
  step(3);
  EXPECT_EQ(selectedCharacter(), character("Tom"));
  pickSurvivor(0);
  pickSlot(0);
  step(2);
  ASSERT_TRUE(shown("AimFrame"));
  auto* pivot = engine::findObjectOfType<T::MoveablePivot>();
  EXPECT_NEAR(std::atan2(-pivot->Direction.x, pivot->Direction.y) * 57.2958f, -30.0f, 0.01f);
  EXPECT_NEAR(pivot->DistanceFract, 1.0f, 1e-4f);
  EXPECT_EQ(*slotOf("Mira", 0).getActionMeta(grenade()), aimed) << "showing it does not change it";
}

}  // namespace
