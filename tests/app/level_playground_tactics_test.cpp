// The playground's lookout and its fenced zombie, headless through the menu's "Sandbox world":
// in a plain run the zombie hears the truck and turns, sees the last survivor over the fence and
// steers after it, and drops it once it is out of sight; at the lookout the run stops in tactic
// mode, a crossbow shot aimed with the handle hits the zombie on the far bank and spends a bolt,
// and the next run keeps the decision.
#include "tests/app/level_tactics_fixture.h"
#include "tests/app/support/playground_solution.h"

#include <cmath>

#include "app/tactic_screen.h"
#include "engine/core/rect_transform.h"
#include "entities/humanoid/body_parts/body_parts.h"
#include "tactics/actions/waypoint_action_shoot.h"
#include "tactics/ammunition/level_ammunition_config.h"
#include "tactics/ammunition/level_ammunition_handler.h"
#include "tactics/pivot/moveable_pivot.h"
#include "tactics/pivot/pivot_geometry.h"
#include "tactics/selection/decision_slot_bindings.h"
#include "tactics/stimulus/stimulus_listener.h"
#include "tactics/stimulus/vehicle_engine_noise.h"
#include "tactics/stimulus/visual_stimulus_source.h"

namespace {

using namespace tacticslevel;
namespace S = Morn::StimulusSystem;
using T::WaypointActionType;
using app::testing::buildPlaygroundSolution;

// Plays the level by clicks and drags and reads the results from the live scene objects. SetUp
// ends in build mode with the handler and waypoint found, and each test builds the bridge before
// it presses the mode button. One test polls the fenced zombie's stimulus components while the run
// goes on. The other stops at the lookout, plans on the tactic screen, resumes, then returns to
// build mode for a second run. Expected actions come from the waypoint's own list, so a slot's
// choice is checked by pointer.
class LevelPlaygroundTacticsTest : public app::testing::TacticScreenTest {
 protected:
  // Keep this equal to the size SetUp sets again once the app has started.
  engine::Vec2 screenSize() const override { return {1280, 720}; }
  void SetUp() override {
    TacticScreenTest::SetUp();
    bootToMainMenu({.levels = {{"Playground.json", app::kPlaygroundLevel}},
                    .afterStart = [] { engine::Screen::setSize(1280, 720); }});
    step(5);
    click({0, app::kMenuSandboxY});
    waitForBuildMode();
    step(2);
    // Looked up only now, because the waypoint belongs to the level that the click above loads.
    handler = T::DecisionHandler::existingInstance();
    waypoint = engine::findObjectOfType<T::Waypoint>();
    ASSERT_NE(handler, nullptr);
    ASSERT_NE(waypoint, nullptr);
    ASSERT_EQ(waypoint->sceneObject().name(), "Lookout");
  }
  // One position works both ways: it starts a run from build mode and ends a run back into build
  // mode.
  void modeButton() { click({app::kModeButtonX, app::kHudY}); }
  void runToTheLookout() {
    modeButton();
    ASSERT_TRUE(stepUntilIngame(app::kTacticMode, 3000))
        << "state " << ingame() << ", step " << PhysicsStepper::step();
  }
  // Returns the first action of the type. The direction counts only for directional actions;
  // others, such as the grenade, match on type alone. So action(Move) means the move to the right.
  // The waypoint keeps ownership, and null means no match.
  T::AWaypointAction* action(WaypointActionType type, Direction d = Direction::Right) const {
    for (const auto& a : waypoint->waypointActions()) {
      if (a->actionType() != type) continue;
      auto* m = dynamic_cast<T::WaypointActionDirection*>(a.get());
      if (m == nullptr || m->getDirection() == d) return a.get();
    }
    return nullptr;
  }
  // A missing action and one of another class both come back as null, since a dynamic_cast of null
  // is null.
  T::WaypointActionInteractable_Shoot* crossbow() const {
    return dynamic_cast<T::WaypointActionInteractable_Shoot*>(action(WaypointActionType::Shoot_Crossbow));
  }
  // -1 stands for no config or no crossbow entry, which keeps it apart from 0, a spent supply.
  static int32_t bolts() {
    T::LevelAmmunitionConfig* config = T::LevelAmmunitionHandler::instance()->config();
    const T::LevelAmmunitionConfigEntry* e = config ? config->find(WaypointActionType::Shoot_Crossbow) : nullptr;
    return e ? e->ammunition() : -1;
  }
  // A zombie the bolt reached: a body part destroyed, knocked down or killed.
  static bool hit(PhysicsEntity_AI_Zombie& z) {
    // One sign is enough. The active test comes first, so body parts and state are read only on an
    // active zombie.
    return !z.active() || (z.bodyParts.get() && z.bodyParts->anyBodyPartDestroyed()) ||
           z.humanoidState().physicsSetup() != Morn::Entities::Humanoid::PhysicsSetup::Capsule;
  }

  // Pictures of the steps when PLAYGROUND_TACTICS_SHOTS names a folder.
  static void shot(const char* name) {
    if (const char* dir = std::getenv("PLAYGROUND_TACTICS_SHOTS")) engine::ui::saveScreenshot((fs::path(dir) / name).string());
  }
};

TEST_F(LevelPlaygroundTacticsTest, TheFencedZombieHearsTheTruckTurnsSeesASurvivorAndDropsItOutOfSight) {
  PhysicsEntity_AI_Zombie* z = zombieNamed("ZombieA");
  PhysicsEntity_Protagonist* last = survivorNamed("SurvivorB");
  ASSERT_NE(z, nullptr);
  ASSERT_NE(last, nullptr);
  auto* agent = z->sceneObject().getComponentInChildren<S::StimulusAgent>(true);
  auto* eyes = z->sceneObject().getComponentInChildren<S::VisualStimulusListener>(true);
  auto* looks = last->sceneObject().getComponentInChildren<S::VisualStimulus_Source>(true);
  auto* engineNoise = engine::findObjectOfType<S::VehicleEngineNoise>();
  ASSERT_NE(agent, nullptr);
  ASSERT_NE(eyes, nullptr);
  ASSERT_NE(looks, nullptr);
  ASSERT_NE(engineNoise, nullptr);
  // The baseline for turnedWhenHeard: only from a flipped start does an unflipped zombie prove a
  // turn.
  EXPECT_TRUE(z->flipped()) << "it starts looking away from the truck and the survivors";

  buildPlaygroundSolution();
  modeButton();
  const float reach = eyes->visionDistance();
  // Each holds the physics step at which its event was first noticed; -1 means not yet.
  int heard = -1, seen = -1, dropped = -1;
  bool turnedWhenHeard = false, steeredAfterIt = false;
  float distanceWhenDropped = 0.0f;
  ASSERT_TRUE(app().stepUntil(
      [&] {
        const int s = PhysicsStepper::step();
        if (heard < 0 && agent->stimuliTarget() == engineNoise) {
          heard = s;
          turnedWhenHeard = !z->flipped();
        }
        // Counted only after the noise was heard, so an earlier sighting would not fill it.
        if (heard >= 0 && seen < 0 && agent->stimuliTarget() == looks) seen = s;
        // One step with the steering target at a greater x than the body is enough, as long as the
        // survivor is the target.
        if (seen >= 0 && agent->stimuliTarget() == looks) steeredAfterIt |= z->steeringTargetX() > z->movedBody()->position().x;
        // Asks the eyes and not the agent, whose target may pass to another source. Without the
        // check on seen, eyes that had no target yet would count as a drop.
        if (seen >= 0 && dropped < 0 && eyes->targetSource() == nullptr) {
          dropped = s;
          // Signed, survivor minus eyes, and taken at this very step because both keep moving
          // afterwards.
          distanceWhenDropped = last->capsule()->bottomRigidbody()->position().x - eyes->position().x;
          shot("playground_0b_zombie_forgot.png");
        }
        if (s == 12) shot("playground_0_zombie_turned.png");
        // Past step 300 the wait ends as a success too, so the checks below can say which event
        // was missing.
        return dropped >= 0 || s > 300;
      },
      2000));
  ASSERT_GE(heard, 0) << "the truck's engine is heard";
  EXPECT_TRUE(turnedWhenHeard) << "and the zombie turns to it";
  // If the survivor was never seen, seen is still -1 and fails here against a heard of at least 0.
  ASSERT_GT(seen, heard) << "then it sees the survivor in its cone";
  EXPECT_TRUE(steeredAfterIt) << "and steers after it";
  ASSERT_GT(dropped, seen) << "the survivor, out of sight, is forgotten";
  EXPECT_GT(distanceWhenDropped, reach) << "it was out of the zombie's reach";
  // The drop was read from the eyes; the agent must have let go as well.
  EXPECT_NE(agent->stimuliTarget(), looks);
  engine::SceneObject* fence = engine::SceneObject::find("Fence");
  ASSERT_NE(fence, nullptr);
  EXPECT_LT(z->movedBody()->position().x, fence->transform().position().x) << "the fence kept it back";
}

TEST_F(LevelPlaygroundTacticsTest, ACrossbowShotAimedAtTheZombieHitsItSpendsABoltAndIsKeptForTheNextRun) {
  ASSERT_NE(crossbow(), nullptr);
  ASSERT_NE(action(WaypointActionType::Throw_Grenade), nullptr);
  ASSERT_NE(action(WaypointActionType::Move, Direction::Left), nullptr);
  PhysicsEntity_AI_Zombie* target = zombieNamed("ZombieB");
  ASSERT_NE(target, nullptr);
  buildPlaygroundSolution();
  runToTheLookout();
  step(3);
  EXPECT_EQ(bolts(), 3);

  pickSurvivor(0);
  pickSlot(0);
  EXPECT_EQ(entries("Options"), (std::vector<std::string>{"Move_Left", "Move_Right", "Throw_Grenade", "Shoot_Crossbow"}));
  shot("playground_1_options.png");
  pickOption("Shoot_Crossbow");
  T::WaypointDecisionSlot& shotSlot = slotOf("SurvivorA", 0);
  ASSERT_EQ(shotSlot.selectedAction(), crossbow());
  step(2);
  ASSERT_TRUE(shown("AimFrame")) << "a shot is aimed with the handle";
  EXPECT_EQ(text("TacticPrompt"), "Drag the yellow handle to aim the crossbow");
  bool boltsShown = false;
  for (auto* t : engine::findObjectsOfType<app::OptionAmmunitionText>())
    if (auto* label = t->sceneObject().getComponent<engine::ui::Text>(); label && label->text() == "3 bolts") boltsShown = true;
  EXPECT_TRUE(boltsShown) << "the crossbow option shows the bolts left";

  // At the zombie's chest from the action's point.
  const engine::Vec2 from = crossbow()->interactionPoint();
  const engine::Vec2 at = target->movedBody()->position() + engine::Vec2{0.0f, 0.6f};
  const engine::Vec2 d = at - from;
  // The handle's angle is in degrees, 0 pointing up and growing counterclockwise. For d = (1, 0),
  // atan2(-1, 0) gives -90; for d = (0, 1) it gives 0.
  dragHandle(std::atan2(-d.x, d.y) * 57.29578f);
  ASSERT_TRUE(shotSlot.getActionMeta(crossbow()).has_value());
  // A copy, kept to compare with the aim after the return to build mode.
  const engine::Vec2 aimed = *shotSlot.getActionMeta(crossbow());
  EXPECT_NEAR(aimed.magnitude(), 1.0f, 1e-3f) << "a shot's aim is a direction";
  // For a unit vector, x above 0.95 means within about 18 degrees of straight right.
  EXPECT_GT(aimed.x, 0.95f) << aimed.x << ", " << aimed.y;
  shot("playground_2_aimed.png");
  pickSlot(1);
  pickOption("Move_Right");
  // The other survivor, still on the bridge, planned ahead.
  pickSurvivor(1);
  pickSlot(0);
  pickOption("Move_Right");
  // Checked after both survivors are planned, so a pick that landed in the other's slot would
  // show.
  EXPECT_EQ(slotOf("SurvivorA", 1).selectedAction(), action(WaypointActionType::Move));
  EXPECT_EQ(slotOf("SurvivorB", 0).selectedAction(), action(WaypointActionType::Move));
  resume();
  ASSERT_EQ(ingame(), app::kSimulateMode);

  // Taken before the shot, since the hit may move the zombie.
  const float zombieX = target->movedBody()->position().x;
  ASSERT_TRUE(app().stepUntil([&] { return hit(*target); }, 600)) << "the bolt reaches the zombie; bolts " << bolts();
  EXPECT_LT(survivorNamed("SurvivorA")->capsule()->bottomRigidbody()->position().x, zombieX - 3.0f)
      << "hit from afar, not in a fight";
  EXPECT_EQ(bolts(), 2) << "one bolt spent";
  step(20);
  shot("playground_3_hit.png");
  EXPECT_NE(ingame(), app::kTacticMode);

  // Back to building: the decision and its aim stay, the bolt comes back; the next run shoots
  // again without a stop.
  modeButton();
  ASSERT_EQ(ingame(), app::kBuildMode);
  EXPECT_EQ(bolts(), 3);
  EXPECT_EQ(slotOf("SurvivorA", 0).selectedAction(), crossbow());
  ASSERT_TRUE(slotOf("SurvivorA", 0).getActionMeta(crossbow()).has_value());
  // Compared exactly: the aim must be kept as it was, not worked out again.
  EXPECT_EQ(*slotOf("SurvivorA", 0).getActionMeta(crossbow()), aimed);
  target = zombieNamed("ZombieB");
  ASSERT_NE(target, nullptr);
  // Also needed by the wait below, which a zombie still marked as hit would end at once.
  EXPECT_FALSE(hit(*target)) << "put back by the build";
  modeButton();
  bool stopped = false;
  ASSERT_TRUE(app().stepUntil(
      [&] {
        // A stop ends the wait as well; the check on stopped then tells the two endings apart.
        stopped |= ingame() == app::kTacticMode;
        return stopped || hit(*target);
      },
      2000));
  EXPECT_FALSE(stopped) << "every survivor knew what to do";
  EXPECT_EQ(bolts(), 2);
}

}  // namespace
