// Named survivor events reach the model's animator: the list of the event's direction picks
// the mapping (first exact name), bools read "true"/"false" in any case, and only upward and
// downward events set the direction float, with or without a mapping.
#include <gtest/gtest.h>

#include "engine/anim/anim_state_machine.h"
#include "entities/humanoid/physics_entity_protagonist.h"
#include "entities/visuals/event_handler_animator.h"
#include "entities/visuals/humanoid_figure.h"
#include "tests/entities/templates/template_humanoid_test.h"

namespace enttest {
namespace {

using Morn::Directions::Direction;
using namespace Morn::Entities::Visuals;

// Sends named events through a survivor spawned from its prefab and reads the outcome back from
// the animator. SetUp replaces the handler's three mapping lists with small ones, so the expected
// values rest on this fixture and not on the prefab's own mappings. Animator values carry over
// from one event to the next within a test, so the order of the calls matters.
class EventHandlerAnimatorTest : public TemplateHumanoidTest {
 protected:
  // A failed ASSERT here keeps the test body from running, which is why the tests use the three
  // pointers unchecked.
  void SetUp() override {
    TemplateHumanoidTest::SetUp();
    makeHumanoidLevel();
    survivor = &spawn<Morn::Entities::Humanoid::PhysicsEntity_Protagonist>("Survivor.prefab", 0.0f);
    handler = survivor->sceneObject().getComponentInChildren<EventHandler_Animator>();
    ASSERT_NE(handler, nullptr);
    handler->eventsMappingsBotToTop = {{"Enter", HumanoidAnimator::Climb, AnimatorPropertyTypeEnum::Trigger, ""}};
    // The two "Leave" entries disagree, so the result tells which was applied: false for the
    // first, true for the second.
    handler->eventsMappingsTopToBot = {{"Enter", HumanoidAnimator::IsFalling, AnimatorPropertyTypeEnum::Bool, "TRUE"},
                                       {"Leave", HumanoidAnimator::IsFalling, AnimatorPropertyTypeEnum::Bool, "False"},
                                       {"Leave", HumanoidAnimator::IsFalling, AnimatorPropertyTypeEnum::Bool, "true"}};
    handler->eventsMappingsDefault = {{"Wave", HumanoidAnimator::IsRidingPickup, AnimatorPropertyTypeEnum::Bool, "maybe"}};
    animator = survivor->sceneObject().getComponentInChildren<engine::AnimStateMachine>(true);
    ASSERT_NE(animator, nullptr);
  }
  float direction() const { return animator->getFloat(handler->upDownDirectionPropertyName); }
  Morn::Entities::Humanoid::PhysicsEntity_Protagonist* survivor = nullptr;
  EventHandler_Animator* handler = nullptr;
  engine::AnimStateMachine* animator = nullptr;
};

TEST_F(EventHandlerAnimatorTest, EventsSetTheirMappingsAndTheDirectionFloat) {
  survivor->handleEvent(Direction::Up, "Enter");
  EXPECT_TRUE(animator->getBool(HumanoidAnimator::Climb)) << "the upward list's trigger";
  EXPECT_FALSE(animator->getBool(HumanoidAnimator::IsFalling));
  EXPECT_FLOAT_EQ(direction(), 1.0f);

  survivor->handleEvent(Direction::Down, "Enter");
  EXPECT_TRUE(animator->getBool(HumanoidAnimator::IsFalling)) << "\"TRUE\" reads as true";
  EXPECT_FLOAT_EQ(direction(), -1.0f);
  // IsFalling is still true from the downward "Enter", so reading false afterwards proves that
  // "Leave" wrote it.
  survivor->handleEvent(Direction::Down, "Leave");
  EXPECT_FALSE(animator->getBool(HumanoidAnimator::IsFalling)) << "the first mapping of the name wins";

  // An upward event without a mapping still sets the direction; other directions never do.
  survivor->handleEvent(Direction::Up, "Nothing");
  EXPECT_FLOAT_EQ(direction(), 1.0f);
  // "Enter" exists in both the upward and downward lists; falling back to the downward one would
  // turn IsFalling true again.
  survivor->handleEvent(Direction::Left, "Enter");
  EXPECT_FLOAT_EQ(direction(), 1.0f);
  EXPECT_FALSE(animator->getBool(HumanoidAnimator::IsFalling)) << "names are looked up in the default list only";
  survivor->handleEvent(Direction::Right, "enter");
  EXPECT_FLOAT_EQ(direction(), 1.0f);
}

TEST_F(EventHandlerAnimatorTest, ABoolMappingThatIsNoBoolIsLoggedAndSetsFalse) {
  // Starting from true shows that "maybe" really writes false instead of leaving the parameter
  // untouched.
  animator->setBool(HumanoidAnimator::IsRidingPickup, true);
  survivor->handleEvent(Direction::Right, "Wave");
  EXPECT_FALSE(animator->getBool(HumanoidAnimator::IsRidingPickup));
  EXPECT_TRUE(log().contains("no bool value"));
}

}  // namespace
}  // namespace enttest
