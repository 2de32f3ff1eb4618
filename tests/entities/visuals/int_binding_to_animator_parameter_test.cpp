// An integer binding drives an animator parameter: the first refresh after start-up and every
// change of the binding restart the animator's state machine, then set the parameter.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/anim_state_machine.h"
#include "entities/visuals/int_binding_to_animator_parameter.h"
#include "framework/bindings/root_bindings.h"
#include "tests/entities/support/entities_test.h"

namespace enttest {
namespace {

using Morn::Entities::Visuals::IntBindingToAnimatorParameter;

// Idle goes to Wave once "Go" is set; "Mood" picks nothing by itself.
std::shared_ptr<engine::AnimController> controller() {
  auto c = std::make_shared<engine::AnimController>();
  c->parameters = {{"Mood", engine::AnimParamType::Int}, {"Go", engine::AnimParamType::Bool}};
  c->states = {{"Idle", nullptr}, {"Wave", nullptr}};
  engine::AnimTransition t;
  t.from = "Idle";
  t.to = "Wave";
  t.conditions = {{engine::AnimConditionMode::If, "Go", 0.0f}};
  c->transitions = {t};
  return c;
}

class IntBindingToAnimatorParameterTest : public EntitiesTest {};

TEST_F(IntBindingToAnimatorParameterTest, TheParameterFollowsTheBindingFromAFreshStateMachine) {
  makeEntityLevel();
  engine::SceneObject& services = stepper->sceneObject().transform().parent()->sceneObject();
  auto& other = services.addComponent<Vt::Essentials::IntRootBinding>();
  other.setInjectName("Other");
  auto& binding = services.addComponent<Vt::Essentials::IntRootBinding>();
  binding.setInjectName("Mood");
  binding.set(3);
  step(2);
  drain();

  engine::SceneObject& figure = engine::SceneObject::create("Figure", &services.transform());
  figure.setActive(false);
  auto& animator = figure.addComponent<engine::AnimStateMachine>();
  animator.setController(controller());
  auto& driver = figure.addComponent<IntBindingToAnimatorParameter>();
  driver.intBindingName = "Mood";
  driver.animatorParameterName = "Mood";
  figure.setActive(true);
  step(2);
  drain();
  ASSERT_EQ(driver.intBinding(), static_cast<Vt::Essentials::IBindingOf<int>*>(&binding)) << "found by its name";
  EXPECT_EQ(animator.getInt("Mood"), 3);

  // The animator moves on; a change of the binding starts it over with the new value.
  animator.setBool("Go", true);
  animator.update(0.0f);
  ASSERT_TRUE(animator.isInState("Wave"));
  binding.set(-7);
  step();
  drain();
  EXPECT_EQ(animator.getInt("Mood"), -7);
  EXPECT_TRUE(animator.isInState("Idle")) << "restarted from its entry state";
  EXPECT_FALSE(animator.getBool("Go")) << "with default parameters";
  EXPECT_TRUE(animator.enabled());

  other.set(11);
  step();
  drain();
  EXPECT_EQ(animator.getInt("Mood"), -7) << "another binding changes nothing";
}

}  // namespace
}  // namespace enttest
