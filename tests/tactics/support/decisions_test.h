// Test support: a running level with survivors, a waypoint offering actions, the ammunition,
// the character registry and the decision handler; the phases of a step can be driven by hand.
#pragma once
#include <string>
#include <vector>

#include "entities/humanoid/physics_entity_protagonist.h"
#include "tactics/actions/waypoint_action_direction.h"
#include "tactics/actions/waypoint_action_operate.h"
#include "tactics/actions/waypoint_action_shoot.h"
#include "tactics/actions/waypoint_action_throw.h"
#include "tactics/ammunition/level_ammunition_config.h"
#include "tactics/ammunition/level_ammunition_handler.h"
#include "tactics/areas/waypoint.h"
#include "tactics/characters/character_registry.h"
#include "tactics/decisions/decision_handler.h"
#include "tactics/tactics_types.h"
#include "tests/entities/support/entities_test.h"

namespace decisiontest {

using namespace Morn::Tactics;
using Morn::Directions::Direction;
using Survivor = Morn::Entities::Humanoid::PhysicsEntity_Protagonist;

// A survivor that stands on ground without a body; its named events are recorded.
class TestSurvivor : public Survivor {
  ENGINE_TYPE(TestSurvivor, "Tests.DecisionSurvivor", Survivor)

 public:
  // Set to false to have the next ground update find nothing below the survivor.
  bool groundBelow = true;
  std::vector<std::string> events;

 protected:
  void updateGroundMeta() override {
    engine::RayHit2D hit{};
    // A made-up address that serves as a non-null mark for ground being hit. There is no collider
    // behind it, so nothing in a test may read through it.
    if (groundBelow) hit.collider = reinterpret_cast<engine::Collider2D*>(0x10);
    setGroundHit(hit);
  }
};

// A portal with a number of uses left.
struct TestPortal : IWaypointPortal {
  int usesLeft = 1;
  std::vector<Direction> used;
  bool canBeUsed(Direction d) const override {
    (void)d;
    // The direction plays no part: one count is shared by both ways through the portal.
    return usesLeft > 0;
  }
  void usePortal(Survivor& s, Direction d) override {
    (void)s;
    // The count is lowered without a check. A second use of a portal with one use left brings it
    // to -1, and canBeUsed still answers false.
    --usesLeft;
    used.push_back(d);
  }
};

class DecisionsTest : public enttest::EntitiesTest {
 protected:
  void SetUp() override {
    EntitiesTest::SetUp();
    registerTacticsTypes(app().types());
    // The test's own survivor is not among the tactics types and is registered separately, before
    // survivor() spawns one.
    app().types().add<TestSurvivor>();
    makeEntityLevel();
    // The parent of the stepper is the level's root; the objects made below are placed under it.
    level = stepper->sceneObject().transform().parent();
    characters = &engine::SceneObject::create("Characters", level).addComponent<CharacterRegistry>();
    ammunition = &engine::SceneObject::create("Ammunition", level).addComponent<LevelAmmunitionHandler>();
    config = &engine::SceneObject::create("AmmunitionConfig", level).addComponent<LevelAmmunitionConfig>();
    // Of the three action types that the characters list, Operate has no entry here.
    config->entries() = {LevelAmmunitionConfigEntry(WaypointActionType::Throw_Grenade, 1),
                         LevelAmmunitionConfigEntry(WaypointActionType::Shoot_Crossbow, 5)};
    ammunition->setAmmunitionConfig(config);
    engine::SceneObject& b = engine::SceneObject::create("InvalidReasons", level);
    reasons = &b.addComponent<DecisionInvalidityDictionaryBinding>();
    engine::SceneObject& h = engine::SceneObject::create("Decisions", level);
    h.setActive(false);
    handler = &h.addComponent<DecisionHandler>();
    h.setActive(true);
    step(2);
    drain();
    // The handler has been active for two steps by now, so these assignments have the last word on
    // what it works with.
    handler->setStateManager(stateManager);
    handler->setInvalidReasonsBinding(reasons);
    handler->setAmmunitionHandler(ammunition);
  }

  // A waypoint at x with the actions made by `add` below it.
  template <class F>
  Waypoint& waypointWith(const std::string& name, float x, F add) {
    engine::SceneObject& o = engine::SceneObject::create(name, level);
    // The waypoint stays inactive while `add` puts the actions below it, so they are in place when
    // it wakes. The callback receives the waypoint's own transform as the parent to use.
    o.setActive(false);
    o.transform().setPosition(engine::Vec3(x, 0.0f, 0.0f));
    auto& w = o.addComponent<Waypoint>();
    add(o.transform());
    o.setActive(true);
    return w;
  }
  template <class A>
  static A& action(engine::Transform& under, const std::string& name, int32_t refId = 0) {
    engine::SceneObject& o = engine::SceneObject::create(name, &under);
    auto& a = o.addComponent<A>();
    // Set after the component is added. Inside waypointWith that is still before the action wakes,
    // because the parent is inactive; under an active parent it would come later than waking.
    a.RefID = refId;
    return a;
  }
  static WaypointActionDirection& move(engine::Transform& under, Direction d, int32_t refId = 0) {
    // The name has two forms, so a direction other than Left is called "Right", while the field
    // below takes the exact value.
    auto& a = action<WaypointActionDirection>(under, d == Direction::Left ? "Left" : "Right", refId);
    a.direction = d;
    return a;
  }

  // Spawns a survivor under the role's id, turns it, and registers the pair, so that the decision
  // handler's tests can go from character to body.
  TestSurvivor& survivor(Character& role, bool facingLeft = false) {
    TestSurvivor& s = spawn<TestSurvivor>(role.id(), true);
    s.setFlipped(facingLeft);
    // The event's direction is dropped and its name kept, in the order of arrival. The handler
    // refers to the survivor that owns the event, so the two end together.
    s.OnEvent.add([&s](Direction, std::string e) { s.events.push_back(std::move(e)); });
    characters->registerCharacter(&role, &s);
    return s;
  }

  WaypointDecisionSlot& slot(const Character& c, Waypoint& w, int i) {
    // The index is not checked: i must lie within the slots of this character and waypoint, and a
    // negative value would turn into a huge one.
    return *handler->getCharacterWaypointSlots(c, w)[static_cast<std::size_t>(i)];
  }
  const std::string& ingame() { return stateManager->getState("Ingame"); }

  engine::Transform* level = nullptr;
  CharacterRegistry* characters = nullptr;
  LevelAmmunitionHandler* ammunition = nullptr;
  LevelAmmunitionConfig* config = nullptr;
  DecisionInvalidityDictionaryBinding* reasons = nullptr;
  DecisionHandler* handler = nullptr;
  // Anna lists every action type configured above as well as Operate, and Ben lists Operate alone,
  // so a test can set one who has an action against one who lacks it.
  Character anna{"anna", "Anna", {WaypointActionType::Throw_Grenade, WaypointActionType::Operate,
                                  WaypointActionType::Shoot_Crossbow}};
  Character ben{"ben", "Ben", {WaypointActionType::Operate}};
};

}  // namespace decisiontest
