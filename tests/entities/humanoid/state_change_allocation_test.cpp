// Humanoids whose state keeps changing allocate nothing once every change has happened once:
// survivors lifted off the floor fall and land, then fall over from a hit, rest, huddle and
// stand up. Each change switches the setups' bodies and figures on and off, and a listener
// inside the lying body leaves and rejoins the state events while they are being raised.
// Counted with the allocation counter, never timed.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/testing/support/allocation_counter.h"
#include "entities/humanoid/physics_entity_protagonist.h"
#include "entities/humanoid/setups/capsule.h"
#include "entities/humanoid/setups/ragdoll.h"
#include "entities/visuals/humanoid_state_visibility.h"
#include "tests/entities/templates/template_humanoid_test.h"

namespace enttest {
namespace {

using namespace Morn::Entities::Humanoid;

// What one survivor went through in a round, kept without allocating.
struct Round {
  std::array<Intent, 12> intents{};
  int count = 0;
  bool markShownLying = false;    // the nested listener showed its child while lying
  bool markShownStanding = false;
  std::size_t listenersLying = 0, listenersStanding = 0;

  void note(Intent i) {
    if (count > 0 && intents[static_cast<std::size_t>(count - 1)] == i) return;
    if (count < static_cast<int>(intents.size())) intents[static_cast<std::size_t>(count++)] = i;
  }
  [[nodiscard]] bool passed(Intent i) const {
    for (int k = 0; k < count; ++k)
      if (intents[static_cast<std::size_t>(k)] == i) return true;
    return false;
  }
};

class StateChangeAllocationTest : public TemplateHumanoidTest {
 protected:
  struct Walker {
    PhysicsEntity_Protagonist* humanoid = nullptr;
    engine::SceneObject* mark = nullptr;
    Round round;
  };

  // A state visibility inside the lying body: while lying it subscribes to the humanoid's
  // state events; the change back to standing switches it off in the middle of one of them.
  static engine::SceneObject& nestListener(PhysicsEntity_Protagonist& h) {
    auto* ragdoll = static_cast<Ragdoll*>(h.physicsSetup(PhysicsSetup::Ragdoll));
    engine::SceneObject& lyingBody = ragdoll->topRigidbody()->sceneObject().transform().parent()->sceneObject();
    engine::SceneObject& marks = engine::SceneObject::create("Marks", &lyingBody.transform());
    auto& v = marks.addComponent<Morn::Entities::Visuals::HumanoidStateVisibility>();
    v.visibleOn = {PhysicsSetup::Ragdoll};
    v.physicsEntity_Humanoid = &h;
    return engine::SceneObject::create("Mark", &marks.transform());
  }

  void observe(Walker& w) {
    const Intent i = w.humanoid->humanoidState().intent();
    w.round.note(i);
    const bool lying = w.humanoid->humanoidState().physicsSetup() == PhysicsSetup::Ragdoll;
    (lying ? w.round.markShownLying : w.round.markShownStanding) |= w.mark->activeInHierarchy();
    (lying ? w.round.listenersLying : w.round.listenersStanding) = w.humanoid->ActivateNewPhysicsState.count();
  }

  // Steps until every walker is upright again or `maxSteps` passed; false on timeout.
  bool stepUntilAllUpright(std::vector<Walker>& walkers, int maxSteps, int atLeast) {
    for (int n = 0; n < maxSteps; ++n) {
      app().step(1);
      bool upright = true;
      for (Walker& w : walkers) {
        observe(w);
        upright = upright && w.humanoid->humanoidState().intent() == Intent::Upright &&
                  w.humanoid->grounded();
      }
      if (upright && n >= atLeast) return true;
    }
    return false;
  }

  // Lifted and dropped, then knocked over: returns whether both ended in time.
  bool round(std::vector<Walker>& walkers) {
    for (Walker& w : walkers) {
      w.round = {};
      Capsule& c = *w.humanoid->capsule();
      for (engine::RigidBody2D* b : {c.bottomRigidbody(), c.topRigidbody()}) {
        b->setPosition(b->position() + engine::Vec2{0.0f, 1.2f});
        b->setVelocity({0.0f, 0.0f});
      }
    }
    if (!stepUntilAllUpright(walkers, 200, 5)) return false;
    for (Walker& w : walkers) w.humanoid->impact();
    return stepUntilAllUpright(walkers, 900, 5);
  }
};

TEST_F(StateChangeAllocationTest, FallingLandingAndStandingUpAgainAllocateNothingOnceWarm) {
  makeHumanoidLevel(200.0f);
  std::vector<Walker> walkers;
  for (float x : {-80.0f, -70.0f, -60.0f}) {
    auto& h = spawn<PhysicsEntity_Protagonist>("Survivor.prefab", x);
    walkers.push_back({&h, &nestListener(h), {}});
  }
  run();
  steps(10);

  // The first round builds the lying bodies; the rounds grow the world's contact and query
  // lists to the most this crowd needs.
  for (int warm = 0; warm < 2; ++warm)
    ASSERT_TRUE(round(walkers)) << engine::enumName(walkers[0].humanoid->humanoidState().intent());
  const float x = walkers[0].humanoid->capsule()->bottomRigidbody()->position().x;

  engine::testing::AllocationCounter counter;
  const bool ended = round(walkers);
  const long long allocations = counter.count();

  ASSERT_TRUE(ended) << engine::enumName(walkers[0].humanoid->humanoidState().intent());
  EXPECT_EQ(allocations, 0);
  // The round did what it should: every change happened, the nested listener followed them.
  for (const Walker& w : walkers) {
    for (Intent i : {Intent::Falling, Intent::Ragdoll, Intent::HuddlingRagdoll}) EXPECT_TRUE(w.round.passed(i)) << engine::enumName(i);
    EXPECT_TRUE(w.round.markShownLying);
    EXPECT_FALSE(w.round.markShownStanding);
    EXPECT_EQ(w.round.listenersLying, w.round.listenersStanding + 1) << "subscribed only while lying";
  }
  EXPECT_GT(walkers[0].humanoid->capsule()->bottomRigidbody()->position().x, x + 0.5f) << "they walk between falls";
}

}  // namespace
}  // namespace enttest
