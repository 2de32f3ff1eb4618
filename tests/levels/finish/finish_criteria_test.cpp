// The win conditions against real entities and counters: what each kind counts, the freeze
// once every mandatory criterion is achieved, and the return to the start values.
#include <gtest/gtest.h>

#include <vector>

#include "levels/finish/finish_criteria_area.h"
#include "levels/finish/finish_criteria_inactive_specific_entities.h"
#include "levels/finish/finish_criteria_kill_count.h"
#include "levels/finish/level_finish_handler.h"
#include "levels/play/entity_widgets.h"
#include "tests/entities/support/entities_test.h"

namespace levelstest {
namespace {

using namespace Vt::GameSDK::Levels;
using Morn::Entities::PhysicsEntity_Base;

// Stands in for a finish area without physics: a test states who is inside, and the criteria hear
// of it through the same event a real area raises.
class FakeArea : public IFinishArea {
 public:
  const std::vector<PhysicsEntity_Base*>& intersectingEntities() const override { return inside; }
  void set(std::vector<PhysicsEntity_Base*> entities) {
    // The list is replaced before the event is raised, because a criterion that evaluates during
    // the event reads intersectingEntities and must find the new content.
    inside = std::move(entities);
    IntersectionsChanged.invoke();
  }
  std::vector<PhysicsEntity_Base*> inside;
};

// Binds the kill count template to the probe counter, so the test controls which entities are
// counted.
class ProbeKillCount : public FinishCriteria_KillCount<enttest::ProbeEntitiesCounter> {
  ENGINE_TYPE(ProbeKillCount, "Tests.ProbeKillCount", ALevelFinishCriteria)
};

// Gives the item template a place to receive an icon, from which the test can read it back.
class IconBinding : public Vt::Essentials::RootBinding<std::shared_ptr<engine::Sprite>> {
  ENGINE_TYPE(IconBinding, "Tests.Finish.IconBinding", Vt::Essentials::RootBinding<std::shared_ptr<engine::Sprite>>)
};

class FinishCriteriaTest : public enttest::EntitiesTest {
 protected:
  void SetUp() override {
    EntitiesTest::SetUp();
    // The types are registered before an object gets a component of them.
    app().types().add<LevelFinishHandler>();
    app().types().add<FinishCriteria_Area_EntitiesCount>();
    app().types().add<FinishCriteria_Area_SpecificEntities>();
    app().types().add<FinishCriteria_Inactive_SpecificEntities>();
    app().types().add<ProbeKillCount>();
    app().types().add<IconBinding>();
    // Tests look layers up by name through getMask and nameToLayer, so the names have to exist
    // before any entity or mask is made.
    engine::Layers::setName(8, "Protagonist");
    engine::Layers::setName(9, "Zombie");
    engine::Layers::setName(10, "Enemy");
    makeEntityLevel();
    // The handler exists before the criteria that tests add, since it is what decides for all of
    // them whether the level can be finished.
    handler = &make<LevelFinishHandler>("LevelFinishHandler", [](auto&) {});
  }
  // The parent of the stepper's object. Handler, counters and criteria are created below this one
  // transform.
  engine::Transform* services() { return stepper->sceneObject().transform().parent(); }
  // Builds a component on an inactive object, lets setup fill its fields and only then activates
  // it. A criterion must not wake without its area, entities or threshold. The steps and drain
  // afterwards let it settle, so callers can check its first result right away.
  template <class C, class Setup>
  C& make(const std::string& name, Setup setup) {
    engine::SceneObject& o = engine::SceneObject::create(name, services());
    o.setActive(false);
    C& c = o.addComponent<C>();
    setup(c);
    o.setActive(true);
    step(2);
    drain();
    return c;
  }
  // Entities on the layer "Protagonist" that survive, "Zombie" that the count may cover.
  enttest::ProbeEntity& entity(const std::string& name, const char* layer = "Protagonist") {
    auto& e = spawn<enttest::ProbeEntity>(name);
    e.sceneObject().setLayer(engine::Layers::nameToLayer(layer));
    return e;
  }

  LevelFinishHandler* handler = nullptr;
  // Criteria hold plain pointers to these areas. As fixture members they stay valid until after
  // the tear-down.
  FakeArea area1, area2;
};

TEST_F(FinishCriteriaTest, AnEntityInTwoAreasCountsTwiceAndOnlyMaskedActiveOnesCount) {
  auto& a = entity("A");
  auto& z = entity("Z", "Zombie");
  auto& c = make<FinishCriteria_Area_EntitiesCount>("Count", [&](auto& k) {
    k.finishArea = &area1;
    k.finishArea2 = &area2;
    // Two are needed. With A and Z in the first area the count is 1, as Z is on a layer outside
    // the mask. A in the second area as well makes it 2, so 2 - 2 = 0 remain although only one
    // entity is there.
    k._entitiesCnt = 2;
    k.entitiesLayerMask = engine::LayerMask::getMask({"Protagonist"});
  });
  EXPECT_EQ(c.doneCount(), 0);
  area1.set({&a, &z});
  EXPECT_EQ(c.doneCount(), 1);
  EXPECT_FALSE(c.achieved());
  area2.set({&a});
  EXPECT_EQ(c.doneCount(), 2);
  EXPECT_EQ(c.remainingCount(), 0);
  EXPECT_TRUE(c.achieved());
  EXPECT_TRUE(handler->canFinishLevel());
}

TEST_F(FinishCriteriaTest, OnceAllMandatoryAreAchievedResultsFreezeUntilSnapshotZeroIsRestored) {
  auto& a = entity("A");
  auto& b = entity("B");
  auto& mandatory = make<FinishCriteria_Area_SpecificEntities>("Mandatory", [&](auto& k) {
    k.finishArea = &area1;
    k.entity1 = &a;
  });
  auto& optional = make<FinishCriteria_Area_SpecificEntities>("Optional", [&](auto& k) {
    k._mandatory = false;
    k.finishArea = &area2;
    k.entity1 = &b;
  });
  // The snapshot callbacks are called by hand with index 0 while nothing is achieved, so the start
  // values kept for both criteria are "not achieved".
  for (auto cb : {mandatory.beforeCreateSnapshot(), optional.beforeCreateSnapshot()}) cb(0);
  EXPECT_FALSE(handler->canFinishLevel());
  area1.set({&a});
  EXPECT_TRUE(mandatory.achieved());
  // The only mandatory criterion is achieved now, which is the moment the results freeze. The
  // optional one is still open and does not hold this up.
  EXPECT_TRUE(handler->canFinishLevel());
  // Frozen: leaving keeps the win, the optional one cannot be achieved any more.
  area1.set({});
  area2.set({&b});
  EXPECT_TRUE(mandatory.achieved());
  EXPECT_FALSE(optional.achieved());
  // The state of a single entity still follows the area. Only the result of the whole criterion is
  // frozen.
  EXPECT_TRUE(optional.entityAchieved(b));
  EXPECT_TRUE(handler->canFinishLevel());
  // Restoring snapshot 0 takes back the win and also ends the freeze: the same entity entering the
  // first area again achieves the criterion once more.
  for (auto cb : {mandatory.afterRestoreSnapshot(), optional.afterRestoreSnapshot()}) cb(0);
  EXPECT_FALSE(mandatory.achieved());
  EXPECT_FALSE(handler->canFinishLevel());
  area1.set({&a});
  EXPECT_TRUE(mandatory.achieved());
}

TEST_F(FinishCriteriaTest, ListingOneEntityTwiceIsNeverAchievedAndADeadListedEntityIsImpossible) {
  auto& a = entity("A");
  auto& twice = make<FinishCriteria_Area_SpecificEntities>("Twice", [&](auto& k) {
    // Both slots name the same entity, and its one presence in the area does not satisfy the two
    // of them.
    k.finishArea = &area1;
    k.entity1 = &a;
    k.entity2 = &a;
  });
  area1.set({&a});
  EXPECT_FALSE(twice.achieved());
  // The death shows at the next change of an area only.
  a.setActive(false);
  EXPECT_FALSE(twice.impossible());
  // Emptying the area raises the change event, and with it the criterion looks at its listed
  // entities again.
  area1.set({});
  EXPECT_TRUE(twice.impossible());
  EXPECT_TRUE(twice.entityFailed(a));
}

TEST_F(FinishCriteriaTest, InactiveEntitiesAreAchievedWhenAllListedEntitiesAreDown) {
  auto& a = entity("A");
  auto& b = entity("B");
  // No slot is filled, so there is no entity left to wait for.
  auto& none = make<FinishCriteria_Inactive_SpecificEntities>("None", [](auto&) {});
  EXPECT_TRUE(none.achieved()) << "an empty list is achieved at its first evaluation";
  none.sceneObject().setActive(false);  // keep the level finishable only by the next one
  // The step gives the handler time to drop the deactivated criterion. An achieved mandatory one
  // left in the list would take part in the decision about the next.
  step();
  auto& c = make<FinishCriteria_Inactive_SpecificEntities>("Down", [&](auto& k) {
    k.entity1 = &a;
    k.entity2 = &b;
  });
  EXPECT_FALSE(c.achieved());
  // No step follows before the checks. This kind reacts to the deactivation itself, while an area
  // criterion waits for a change of its area.
  a.setActive(false);
  EXPECT_FALSE(c.achieved());
  EXPECT_TRUE(c.entityAchieved(a));
  EXPECT_FALSE(c.entityAchieved(b));
  b.setActive(false);
  EXPECT_TRUE(c.achieved());
  EXPECT_FALSE(c.impossible());
}

TEST_F(FinishCriteriaTest, KillCountCountsCountedEntitiesNoLongerActiveWhereverTheyDied) {
  engine::SceneObject& co = engine::SceneObject::create("Counter", services());
  // The counter is up before the enemies spawn, so it is there when each of them appears.
  co.addComponent<enttest::ProbeEntitiesCounter>();
  step(2);
  drain();
  std::vector<enttest::OtherEntity*> enemies;
  for (int i = 0; i < 4; ++i) enemies.push_back(&spawn<enttest::OtherEntity>("E" + std::to_string(i)));
  // Needs three of the four enemies. All are alive at first, so the count starts at 0.
  auto& c = make<ProbeKillCount>("Kills", [](auto& k) { k.killThreshold = 3; });
  EXPECT_EQ(c.doneCount(), 0);
  for (int i = 0; i < 4; ++i) {
    enemies[static_cast<size_t>(i)]->setActive(false);
    // The kill reaches the criterion through the counter, so it is given a step and a drain before
    // the check.
    step();
    drain();
    // After the kills i = 0 and 1 the count is 1 and 2, below the threshold; i = 2 makes it 3 and
    // achieves the criterion, and i = 3 leaves it achieved.
    EXPECT_EQ(c.achieved(), i >= 2) << i;
  }
  // The count goes on after the win and the remainder is not clamped at zero: 3 - 4 = -1. Callers
  // that show it must expect negative values.
  EXPECT_EQ(c.remainingCount(), -1);
  EXPECT_FALSE(c.impossible());
}

TEST_F(FinishCriteriaTest, AnEntityCountThatCanNoLongerBeFilledIsImpossible) {
  engine::SceneObject& z = engine::SceneObject::create("ZombieCounter", services());
  // Both counters are present but nothing is spawned, so each has no living entity to offer.
  z.addComponent<Morn::Entities::PhysicsEntitiesCounter_Zombies>();
  engine::SceneObject& e = engine::SceneObject::create("EnemyCounter", services());
  e.addComponent<Morn::Entities::PhysicsEntitiesCounter_Enemies>();
  step(2);
  drain();
  // One row per combination of counted layer and checkEntityActive, with the result expected from
  // impossible.
  struct Case {
    const char* layer;
    bool checkActive;
    bool impossible;
  };
  // No zombie or enemy is alive; survivors never count as alive for this rule.
  for (const Case c : {Case{"Zombie", true, true}, Case{"Protagonist", true, true}, Case{"Zombie", false, false}}) {
    auto& k = make<FinishCriteria_Area_EntitiesCount>("Count", [&](auto& x) {
      x.finishArea = &area1;
      x.entitiesLayerMask = engine::LayerMask::getMask({c.layer});
      x.checkEntityActive = c.checkActive;
    });
    // The area was empty before as well. The call is there for its event, which makes the
    // criterion evaluate.
    area1.set({});
    EXPECT_EQ(k.impossible(), c.impossible) << c.layer << " " << c.checkActive;
    EXPECT_FALSE(k.achieved());
    // Each criterion is switched off before the next row, so that only one at a time belongs to
    // the level.
    k.sceneObject().setActive(false);
    step();
  }
}

TEST_F(FinishCriteriaTest, DetailItemsCarryTheMappedIconOrOneItemPerListedEntity) {
  auto& templates = engine::SceneObject::create("Templates");
  // The templates hang below an inactive parent and so never become active themselves. Copies
  // placed under the list do not inherit that.
  templates.setActive(false);
  auto& info = engine::SceneObject::create("Info", &templates.transform());
  auto& item = engine::SceneObject::create("Item", &templates.transform());
  item.addComponent<IconBinding>();
  item.addComponent<IPhysicsEntityRootBinding>();
  auto& list = engine::SceneObject::create("List", services());
  // The two icons differ only by identity, and the checks compare the pointers.
  auto survivorIcon = std::make_shared<engine::Sprite>();
  auto zombieIcon = std::make_shared<engine::Sprite>();
  // A null object gives an empty list just like an object without children. Where that difference
  // matters, the test has to check for null first.
  auto itemsOf = [](engine::SceneObject* made) {
    std::vector<engine::SceneObject*> out;
    if (made)
      for (engine::Transform* t : made->transform().children()) out.push_back(&t->sceneObject());
    return out;
  };
  auto iconOf = [](engine::SceneObject* o) { return o->getComponent<IconBinding>()->storedData(); };
  // Sets the outer object that is made once per criterion and the item that is made once per entry
  // in it.
  auto withTemplates = [&](ALevelFinishCriteria& k) {
    k.targetInfoUIPrefab = &info;
    k.targetInfoEntityPrefab = &item;
  };

  // The icon mapped to exactly the counted layers; a mask that no entry equals has none.
  auto& count = make<FinishCriteria_Area_EntitiesCount>("Count", [&](auto& k) {
    withTemplates(k);
    // The matching entry comes second, so taking the first entry of the mapping would show the
    // wrong icon.
    k.uiTargetSpriteMapping = {{engine::LayerMask::getMask({"Zombie"}), zombieIcon},
                               {engine::LayerMask::getMask({"Protagonist"}), survivorIcon}};
    k.entitiesLayerMask = engine::LayerMask::getMask({"Protagonist"});
  });
  auto items = itemsOf(count.createTargetInfoUIPrefab(list.transform()));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(iconOf(items[0]), survivorIcon);
  // The mask now contains both mapped layers but equals neither entry. The item is still made,
  // only its icon is null.
  count.entitiesLayerMask = engine::LayerMask::getMask({"Protagonist", "Zombie"});
  items = itemsOf(count.createTargetInfoUIPrefab(list.transform()));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(iconOf(items[0]), nullptr);

  // One item per listed entity, in order, each holding its entity.
  auto& a = entity("A");
  auto& b = entity("B");
  // Slot 2 stays empty and is skipped. The items follow the slots, giving B and then A, although A
  // was spawned first.
  auto& specific = make<FinishCriteria_Area_SpecificEntities>("Specific", [&](auto& k) {
    withTemplates(k);
    k.finishArea = &area1;
    k.entity1 = &b;
    k.entity3 = &a;
  });
  auto& gone = make<FinishCriteria_Inactive_SpecificEntities>("Gone", [&](auto& k) {
    withTemplates(k);
    k.entity2 = &a;
  });
  // The two criteria have different types, so both are cast to the common base to share one loop.
  for (ALevelFinishCriteria* k : {static_cast<ALevelFinishCriteria*>(&specific), static_cast<ALevelFinishCriteria*>(&gone)}) {
    SCOPED_TRACE(k->sceneObject().name());
    // Each call returns a new object below the same list. Looking only at that object's children
    // keeps the results of earlier calls out of the count.
    items = itemsOf(k->createTargetInfoUIPrefab(list.transform()));
    const std::vector<::IPhysicsEntity*> expected =
        k == &specific ? std::vector<::IPhysicsEntity*>{&b, &a} : std::vector<::IPhysicsEntity*>{&a};
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < items.size(); ++i)
      EXPECT_EQ(items[i]->getComponent<IPhysicsEntityRootBinding>()->storedData(), expected[i]);
  }

  // A kill count shows its own icon; without an item template the detail item stays empty.
  auto& kills = make<ProbeKillCount>("Kills", [&](auto& k) {
    withTemplates(k);
    k.targetUISprite = zombieIcon;
  });
  items = itemsOf(kills.createTargetInfoUIPrefab(list.transform()));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(iconOf(items[0]), zombieIcon);
  kills.targetInfoEntityPrefab = nullptr;
  engine::SceneObject* bare = kills.createTargetInfoUIPrefab(list.transform());
  // Needed before the last check, since itemsOf would also return an empty list for null. The
  // outer object must be made even when it has no items.
  ASSERT_NE(bare, nullptr);
  EXPECT_TRUE(itemsOf(bare).empty());
}

}  // namespace
}  // namespace levelstest
