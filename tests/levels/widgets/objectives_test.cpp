// The objectives widgets over a real finish handler: one item per registered criterion in
// order, the icon part following its item's criterion, and the marks and count of an item.
#include <gtest/gtest.h>

#include "engine/ui/graphic.h"
#include "framework/states/layer_definition.h"
#include "framework/states/state_manager.h"
#include "levels/finish/level_finish_criteria.h"
#include "levels/finish/level_finish_handler.h"
#include "levels/widgets/finish_criteria_bindings.h"
#include "levels/widgets/level_finish_criteria_list.h"
#include "levels/widgets/level_finish_criteria_widgets.h"
#include "tests/levels/manager/levels_manager_fixture.h"

namespace levelstest {
namespace {

using namespace Vt::GameSDK::Levels;

// A criterion whose outcome the test chooses. Setting wanted has no effect until evaluate() hands
// it to setAchieved().
class SetCriteria : public ALevelFinishCriteria {
  ENGINE_TYPE(SetCriteria, "Tests.Objectives.SetCriteria", ALevelFinishCriteria)

 public:
  bool wanted = false;
  void evaluate() override { setAchieved(wanted); }
};

class ObjectivesTest : public LevelsManagerTest {
 protected:
  // Prepares the run in dependency order: a selected level, a state manager with its layer, the
  // finish handler, and last the templates that the list copies from.
  void SetUp() override {
    LevelsManagerTest::SetUp();
    start(2);
    manager->setSelectedLevel(&level(1));
    auto& sm = engine::SceneObject::create("StateManager", &runServices->transform());
    // Kept inactive until layerDefinitions is filled, so the component does not start with an
    // empty list.
    sm.setActive(false);
    auto& states = sm.addComponent<Vt::Essentials::StateManager>();
    Vt::Essentials::LayerDefinitionSettings s;
    s.layer = "Ingame";
    s.state = "BuildMode";
    states.layerDefinitions = {Vt::Essentials::LayerDefinition(s)};
    sm.setActive(true);
    engine::SceneObject::create("LevelFinishHandler", &runServices->transform()).addComponent<LevelFinishHandler>();
    step(3);
    templates = &engine::SceneObject::create("Templates");
    // Objects below an inactive parent are inactive in the hierarchy, so the item and icon serve
    // as templates and do not run as widgets themselves.
    templates->setActive(false);
    icon = &engine::SceneObject::create("Icon", &templates->transform());
    // An objectives item: the criterion binding, an icon part, an achieved mark and a count.
    item = &engine::SceneObject::create("Objective", &templates->transform());
    item->addComponent<ILevelFinishCriteriaRootBinding>();
    // The icon part replaces every child of its own object, so it sits on a slot of its own.
    engine::SceneObject::create("IconSlot", &item->transform()).addComponent<LevelFinishCriteriaUiTargetCreator>();
    auto& mark = engine::SceneObject::create("Achieved", &item->transform());
    mark.addComponent<LevelFinishCriteriaAchievedVisibility>();
    // The tick starts hidden, so seeing it later proves that the achieved mark switched it on.
    engine::SceneObject::create("Tick", &mark.transform()).setActive(false);
    auto& count = engine::SceneObject::create("Count", &item->transform());
    count.addComponent<engine::ui::Text>();
    count.addComponent<LevelFinishCriteriaCountText>();
  }
  // Creates a criterion and steps until it has registered. The icon is assigned while the object
  // is inactive, so it is in place at activation. The order of calls to this helper is the
  // registration order that the list test compares against.
  SetCriteria& criteria(const char* name) {
    auto& o = engine::SceneObject::create(name);
    o.setActive(false);
    auto& c = o.addComponent<SetCriteria>();
    c.targetUIPrefab = icon;
    o.setActive(true);
    step(2);
    return c;
  }
  // Creates the list under the run services with its item template set before activation. Both
  // tests call it after their criteria exist, and the steps give it time to build its items.
  LevelFinishCriteriaUIListCreator& list() {
    auto& o = engine::SceneObject::create("Objectives", &runServices->transform());
    o.setActive(false);
    auto& l = o.addComponent<LevelFinishCriteriaUIListCreator>();
    l.objectivePrefab = item;
    o.setActive(true);
    step(3);
    return l;
  }
  // Needs an object that carries the root binding, as the copies of the item template do; the
  // lookup result is used unchecked.
  static ILevelFinishCriteria* criteriaOf(engine::Transform& t) {
    return t.sceneObject().getComponent<ILevelFinishCriteriaRootBinding>()->data();
  }
  // Filled by SetUp. The icon and the item are children of templates.
  engine::SceneObject* templates = nullptr;
  engine::SceneObject* icon = nullptr;
  engine::SceneObject* item = nullptr;
};

TEST_F(ObjectivesTest, OneItemPerCriterionInRegistrationOrderAndARebuildReplacesThem) {
  SetCriteria& a = criteria("A");
  SetCriteria& b = criteria("B");
  SetCriteria& c = criteria("C");
  LevelFinishCriteriaUIListCreator& l = list();
  auto& items = l.transform().children();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(criteriaOf(*items[0]), &a);
  EXPECT_EQ(criteriaOf(*items[1]), &b);
  EXPECT_EQ(criteriaOf(*items[2]), &c);
  // Kept only to compare addresses after the rebuild; it must not be dereferenced then, because
  // the old item is replaced.
  engine::Transform* first = items[0];
  l.rebuild();
  step(1);
  // Three and not six: the old items have to be gone as well as the new ones present.
  ASSERT_EQ(l.transform().children().size(), 3u);
  EXPECT_NE(l.transform().children()[0], first);
}

TEST_F(ObjectivesTest, AnItemShowsItsCriterionsIconMarkAndCount) {
  SetCriteria& a = criteria("A");
  SetCriteria& b = criteria("B");
  LevelFinishCriteriaUIListCreator& l = list();
  engine::Transform& first = *l.transform().children()[0];
  auto* creator = first.find("IconSlot")->sceneObject().getComponent<LevelFinishCriteriaUiTargetCreator>();
  ASSERT_NE(creator->instance(), nullptr);
  // Remembered so that the later bindings can be told apart by instance: same pointer means kept,
  // another pointer means replaced.
  engine::SceneObject* shownIcon = creator->instance();
  EXPECT_EQ(first.find("Count")->sceneObject().getComponent<engine::ui::Text>()->text(), "err")
      << "a criterion without counts";
  engine::Transform* tick = first.find("Achieved")->find("Tick");
  EXPECT_FALSE(tick->sceneObject().activeSelf());
  a.wanted = true;
  // The explicit call passes wanted on; the steps after it let the mark follow.
  a.evaluate();
  step(2);
  EXPECT_TRUE(tick->sceneObject().activeSelf());

  // The same criterion again keeps the icon; another one replaces it.
  auto* binding = first.sceneObject().getComponent<ILevelFinishCriteriaRootBinding>();
  binding->setImmediate(&a);
  step(1);
  EXPECT_EQ(creator->instance(), shownIcon);
  binding->setImmediate(&b);
  step(1);
  ASSERT_NE(creator->instance(), nullptr);
  EXPECT_NE(creator->instance(), shownIcon);
  // The mark follows the bound criterion: A is still achieved, but the item now holds B, so the
  // tick goes off.
  EXPECT_FALSE(tick->sceneObject().activeSelf()) << "B is not achieved";
}

}  // namespace
}  // namespace levelstest
