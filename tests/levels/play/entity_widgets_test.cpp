// The actor widgets: the three count forms, and an entity item's active mark that stays
// hidden while it holds no entity, even inverted.
#include <gtest/gtest.h>

#include "levels/play/entity_widgets.h"
#include "tests/levels/manager/levels_manager_fixture.h"

namespace levelstest {
namespace {

using namespace Vt::GameSDK::Levels;

// With 5 entities and 3 active, the remaining form shows "3/5" and the dead form 5 - 3 = 2, so
// "2/5". The value 7 is none of the three forms and gives an empty text, not an error.
TEST(EntityCountText, ShowsAllRemainingOrDeadAndNothingForAnUnknownForm) {
  struct Case {
    PhysicsEntitiesCounterInfo info;
    int count, active;
    const char* text;
  };
  const Case cases[] = {{PhysicsEntitiesCounterInfo::Count, 5, 3, "5"},
                        {PhysicsEntitiesCounterInfo::RemainingAndCount, 5, 3, "3/5"},
                        {PhysicsEntitiesCounterInfo::DeadAndCount, 5, 3, "2/5"},
                        {static_cast<PhysicsEntitiesCounterInfo>(7), 5, 3, ""}};
  for (const Case& c : cases)
    EXPECT_EQ(physicsEntitiesCountText(c.info, c.count, c.active), c.text) << static_cast<int>(c.info);
}

class EntityActiveVisibilityTest : public LevelsManagerTest {};

TEST_F(EntityActiveVisibilityTest, AnEmptyItemHidesEvenInverted) {
  start(1);
  for (bool invert : {false, true}) {
    auto& item = engine::SceneObject::create(invert ? "Inverted" : "Plain");
    item.setActive(false);
    // No entity is ever set on this binding, which is the state under test.
    item.addComponent<IPhysicsEntityRootBinding>();
    auto& mark = engine::SceneObject::create("Mark", &item.transform());
    mark.addComponent<IPhysicsEntityActiveVisibility>().invert = invert;
    // The plain child starts shown and must be hidden. The inverted one starts hidden and must
    // stay so, although simply inverting "not active" would show it.
    engine::SceneObject::create("Shown", &mark.transform()).setActive(!invert);
    item.setActive(true);
    step(3);
    EXPECT_FALSE(mark.transform().find("Shown")->sceneObject().activeSelf()) << "invert " << invert;
  }
}

}  // namespace
}  // namespace levelstest
