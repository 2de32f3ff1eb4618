// Timers fire at simulated time and again while they stay untriggered; destroy-in-seconds
// objects go after their simulated lifetime, at once when disabled early, all when the run
// stops; link colliders span the link plus their end caps.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/transform.h"
#include "engine/scene/instantiate.h"
#include "entities/timers/consistent_destroy_in_seconds.h"
#include "entities/timers/consistent_destroy_in_seconds_handler.h"
#include "entities/timers/scale_link_collider.h"
#include "entities/timers/timer_handler.h"
#include "tests/entities/support/level_props_test.h"

namespace enttest {
namespace {

using Morn::Entities::ConsistentDestroyInSeconds;
using Morn::Entities::ConsistentDestroyInSecondsHandler;
using Morn::Entities::ITimer;
using Morn::Entities::ScaleLinkCollider;
using Morn::Entities::TimerHandler;

// Notes the step of each trigger, so a test can check when and how often the handler fired it.
// With latch set it reports itself triggered after the first firing; with latch cleared
// hasTriggered() stays false, and the handler goes on firing it once the end time has passed.
struct CountingTimer : ITimer {
  float end = 0.0f;
  bool latch = true;
  std::vector<int32_t> firedAt;
  bool hasTriggered() const override { return latch && !firedAt.empty(); }
  float endTime() const override { return end; }
  void trigger() override { firedAt.push_back(PhysicsStepper::step()); }
};

class TimersTest : public LevelPropsTest {};

TEST_F(TimersTest, ATimerFiresInTheFirstStepThatReachesItsTimeAndRepeatsOnlyWhileUntriggered) {
  makeEntityLevel();
  auto& handler = service<TimerHandler>("Timers");
  EXPECT_EQ(handler.order(), 26);
  CountingTimer once, repeating;
  once.end = 0.1f;  // step length 0.02: time reaches 0.1 in step 5
  repeating.end = 0.1f;
  repeating.latch = false;
  handler.Register(&once);
  handler.Register(&repeating);
  // The same pointer is registered a second time on purpose: the list must still hold two timers,
  // or one timer would be fired twice in a step.
  handler.Register(&once);
  ASSERT_EQ(handler.timers().size(), 2u);
  run();
  steps(10);
  ASSERT_EQ(once.firedAt.size(), 1u);
  // The tolerance is just over one step of 0.02, so a firing one step to either side of 0.1 still
  // passes.
  EXPECT_NEAR(static_cast<float>(once.firedAt[0]) * PhysicsStepper::deltaTime(), 0.1f, 0.021f);
  EXPECT_GT(repeating.firedAt.size(), 3u) << "a trigger that does not latch fires in every later step";
  // Both timers live on this test's stack and the handler was given their addresses, so they have
  // to be unregistered before the test returns.
  handler.Unregister(&once);
  handler.Unregister(&repeating);
  EXPECT_TRUE(handler.timers().empty());
}

class DestroyInSecondsTest : public LevelPropsTest {
 protected:
  // A quarter of a second is exact in binary floating point, so step counts turn into seconds
  // without rounding: four steps are exactly 1 second.
  engine::HeadlessConfig config() const override {
    engine::HeadlessConfig c = LevelPropsTest::config();
    c.frameTime = 0.25;
    c.fixedDelta = 0.25;
    return c;
  }
  // The object stays inactive until seconds is set, because the lifetime starts counting when the
  // component is enabled. After the object is destroyed the returned reference dangles, so tests
  // follow its fate through watch.
  ConsistentDestroyInSeconds& debris(float seconds, engine::Ref<engine::SceneObject>& watch) {
    engine::SceneObject& o = engine::SceneObject::create("Debris", services());
    o.setActive(false);
    auto& d = o.addComponent<ConsistentDestroyInSeconds>();
    d.seconds = seconds;
    o.setActive(true);
    watch = &o;
    return d;
  }
};

TEST_F(DestroyInSecondsTest, LifetimeCountsInStepsFromEnabling) {
  makeEntityLevel();
  auto& handler = service<ConsistentDestroyInSecondsHandler>("Destroyer");
  EXPECT_EQ(handler.order(), 100);
  run();
  while (PhysicsStepper::step() < 100) steps(1);
  engine::Ref<engine::SceneObject> second, zero;
  // Both objects are enabled at step 100, which makes the expected end step easy to read: 1 second
  // / 0.25 = 4 steps, so 104.
  ConsistentDestroyInSeconds& d = debris(1.0f, second);
  debris(0.0f, zero);
  EXPECT_EQ(d.startStep(), 100);
  EXPECT_EQ(handler.consistentDestroyables().size(), 2u);
  // A service right after the handler sees the Step of the pass that destroyed it.
  std::vector<int32_t> goneAt;
  std::vector<std::string> journal;
  // Order 101 puts this service directly behind the handler's 100, so its callback runs in the
  // same step, after the handler has done its work.
  simtest::JournalService after("after", 101, &journal);
  after.hasInit = after.hasBefore = false;
  after.onUpdate = [&] {
    // A destroyed object may still exist but be pending, so an empty reference and a pending one
    // both count as gone. The goneAt.empty() test keeps the first such step only.
    if ((!second || second->isPendingDestroy()) && goneAt.empty()) goneAt.push_back(PhysicsStepper::step());
    EXPECT_TRUE(!zero || zero->isPendingDestroy()) << "zero seconds: the first pass destroys it";
  };
  PhysicsStepper::registerConsistentService(&after);
  steps(6);
  // The service and the locals its callback captures by reference are on the stack, so it must
  // leave the stepper before they do.
  PhysicsStepper::unRegisterConsistentService(&after);
  ASSERT_EQ(goneAt.size(), 1u);
  EXPECT_EQ(goneAt[0], 104) << "(104 - 100) x 0.25 = 1 second";
  EXPECT_TRUE(handler.consistentDestroyables().empty());
}

TEST_F(DestroyInSecondsTest, DisabledEarlyGoesAtTheNextPassAndStoppingTakesEveryOne) {
  makeEntityLevel();
  auto& handler = service<ConsistentDestroyInSecondsHandler>("Destroyer");
  run();
  engine::Ref<engine::SceneObject> early, later, other;
  // A lifetime of 100 seconds is 400 steps here, far more than this test runs, so none of the
  // three can expire on its own and each removal has the cause under test.
  debris(100.0f, early);
  ConsistentDestroyInSeconds& l = debris(100.0f, later);
  debris(100.0f, other);
  steps(1);
  EXPECT_EQ(handler.consistentDestroyables().size(), 3u);
  // Disabling only marks the component. The object goes in the handler's next pass, which is why a
  // step follows before the count falls from 3 to 2.
  l.setEnabled(false);
  EXPECT_TRUE(l.requiresImmediateDestruction());
  steps(1);
  EXPECT_TRUE(!later || later->isPendingDestroy());
  EXPECT_EQ(handler.consistentDestroyables().size(), 2u);

  // Destroyed by other code: it leaves the list and is never destroyed again.
  engine::destroy(*other);
  steps(1);
  EXPECT_EQ(handler.consistentDestroyables().size(), 1u);

  setState("BuildMode");
  // The change of state is followed until the stepper reports Stopped, with a limit of 20 steps so
  // that a run which never stops fails the test instead of hanging it.
  app().stepUntil([&] { return stepper->currentSimulationState() == simtest::State::Stopped; }, 20);
  EXPECT_TRUE(handler.consistentDestroyables().empty());
  EXPECT_TRUE(!early || early->isPendingDestroy()) << "stopping destroys whatever time is left";
}

TEST_F(TimersTest, ScaledLinkColliderSpansTheLinkPlusOneCapAtEachEnd) {
  engine::SceneObject& link = engine::SceneObject::create("Link");
  engine::SceneObject& child = engine::SceneObject::create("Collider", &link.transform());
  auto& capsule = child.addComponent<engine::CapsuleCollider2D>();
  capsule.setSize({1.0f, 0.5f});
  // The collider is a child of the link and is stretched by the link's x scale, so the scaler has
  // to divide that scale out again. The capsule's height of 0.5 gives the two half-round caps,
  // 0.25 at each end.
  auto& scaler = child.addComponent<ScaleLinkCollider>();
  scaler.capsuleCollider = &capsule;

  link.transform().setLocalScale({2.0f, 1.0f, 1.0f});
  scaler.updateLength();
  EXPECT_FLOAT_EQ(capsule.size().x, 1.25f) << "(2 + 0.5) / 2";
  EXPECT_FLOAT_EQ(capsule.size().y, 0.5f);
  EXPECT_TRUE(capsule.enabled());

  // With a scale of 0 the same division, (0 + 0.5) / 0, has no usable result, so the collider is
  // switched off instead of resized.
  link.transform().setLocalScale({0.0f, 1.0f, 1.0f});
  scaler.updateLength();
  EXPECT_FALSE(capsule.enabled()) << "a link of length 0 has no collider";
  // Switching off must not be final: once the link has a length again, the next update enables the
  // collider and sizes it afresh.
  link.transform().setLocalScale({4.0f, 1.0f, 1.0f});
  scaler.updateLength();
  EXPECT_TRUE(capsule.enabled());
  EXPECT_FLOAT_EQ(capsule.size().x, 4.5f / 4.0f);
}

}  // namespace
}  // namespace enttest
