// Decisions in running levels: the check after the physics step stops the run in the tactic
// state inside the step; the decision is performed in the step after resuming; a long run with
// decisions, interactions and a perceiving zombie repeats bit for bit, inline and on TBB.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "engine/jobs/parallel_for.h"
#include "entities/humanoid/physics_entity_ai.h"
#include "tactics/stimulus/humanoid_stimulus_adapter.h"
#include "tactics/stimulus/stimulus_agent.h"
#include "tactics/stimulus/stimulus_agent_handler.h"
#include "tactics/stimulus/stimulus_listener.h"
#include "tactics/stimulus/stimulus_system.h"
#include "tactics/stimulus/visual_stimulus_source.h"
#include "tests/tactics/support/decisions_test.h"

namespace decisiontest {
namespace {

using Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsService;
using Vt::GameSDK::ConsistentPhysics::PhysicsStepper;

// Walks the survivors without bodies: 0.1 per step in their facing unless they interact or
// wait, and reports their contacts with the waypoints (half width 0.5) in the step.
struct WalkDriver : IConsistentPhysicsService {
  // The start values stay with each survivor, so a restart puts it back at the same place with the
  // same facing.
  struct Walker {
    TestSurvivor* survivor;
    float startX;
    bool startLeft;
  };
  std::vector<Walker> walkers;
  std::vector<Waypoint*> waypoints;
  // Contact of each pair in the step before, needed to report a leave once, on the change from
  // inside to outside. The map is searched but not iterated, so the order of the addresses in its
  // keys cannot influence a run.
  std::map<std::pair<TestSurvivor*, Waypoint*>, bool> inside;

  // One below the order 27 of the waypoints, so the contacts of a step are reported before the
  // waypoints handle their visits.
  int32_t order() const override { return 26; }
  Action initializeSimulation() const override {
    return [this] {
      auto* self = const_cast<WalkDriver*>(this);
      // A contact left over from the last run would otherwise be reported as a leave in the first
      // step of the new one.
      self->inside.clear();
      for (const Walker& w : walkers) {
        w.survivor->transform().setPosition(engine::Vec3(w.startX, 0.0f, 0.0f));
        w.survivor->setFlipped(w.startLeft);
        // A run can end in the middle of an interaction, and walk moves upright survivors only, so
        // the posture has to be restored as well.
        w.survivor->setHumanoidState({Morn::Entities::Humanoid::Intent::Upright,
                                      Morn::Entities::Humanoid::PhysicsSetup::Capsule});
      }
    };
  }
  Action updateConsistent() const override {
    return [this] { const_cast<WalkDriver*>(this)->walk(); };
  }
  void walk() {
    const int32_t step = PhysicsStepper::step();
    for (const Walker& w : walkers) {
      TestSurvivor& s = *w.survivor;
      engine::Vec3 p = s.transform().position();
      // An interacting or waiting survivor keeps its place, but the loop below still reports its
      // contact in each step.
      if (s.humanoidState().intent() == Morn::Entities::Humanoid::Intent::Upright && !s.waiting())
        p.x += s.flipped() ? -0.1f : 0.1f;
      s.transform().setPosition(p);
      for (Waypoint* wp : waypoints) {
        // The bound is strict. A walker from 0 towards a waypoint at 3 is first inside near 2.6,
        // give or take a step, since the summed tenths round around 2.5.
        const bool now = std::fabs(p.x - wp->transform().position().x) < 0.5f;
        bool& was = inside[{&s, wp}];
        if (now) wp->entityTouching(s, step);
        if (was && !now) wp->entityLeft(s, step);
        was = now;
      }
    }
  }
};

// Places the waypoints West at -3 and East at 3 with survivors walking between them, and lets the
// real stepper and state changes drive the decision cycle. The walk driver stands in for bodies
// and colliders, so contacts depend on positions alone.
class DecisionRunTest : public DecisionsTest {
 protected:
  void SetUp() override {
    DecisionsTest::SetUp();
    ends = &waypointWith("West", -3.0f, [this](engine::Transform& t) {
      westRight = &move(t, Direction::Right);
      move(t, Direction::Left);
    });
    post = &waypointWith("East", 3.0f, [this](engine::Transform& t) {
      eastLeft = &move(t, Direction::Left);
      lever = &action<WaypointActionInteractable_Operate>(t, "Lever");
      lever->interactionDurationSteps = 30;
      lever->interactionEventStep = 10;
      // Two slots let both survivors operate the lever at the same time, so one does not have to
      // find it busy.
      lever->interactionSlots = 2;
    });
    eastRight = nullptr;
    driver.waypoints = {ends, post};
    // The stepper gets the address of a member, so TearDown has to unregister it before the
    // fixture is destroyed.
    PhysicsStepper::registerConsistentService(&driver);
  }
  void TearDown() override {
    PhysicsStepper::unRegisterConsistentService(&driver);
    // Job mode and thread limit reach beyond the fixture; resetting them keeps a later test from
    // inheriting the TBB setup.
    engine::jobs::setMaxThreads(0);
    engine::jobs::setMode(engine::JobMode::Inline);
    DecisionsTest::TearDown();
  }
  TestSurvivor& walker(Character& role, float x, bool left) {
    TestSurvivor& s = survivor(role, left);
    // The same position and facing must be known to the driver, since it applies them at the start
    // of each run.
    driver.walkers.push_back({&s, x, left});
    return s;
  }
  // Frames until the stepper has made `steps` steps of the current run (or stops stepping).
  void runTo(int32_t steps, const std::function<void()>& perFrame = {}) {
    // The guard allows three frames for each wanted step, so a stepper that has stopped ends the
    // loop instead of hanging the test.
    for (int guard = 0; guard < steps * 3 && PhysicsStepper::step() < steps; ++guard) {
      app().step();
      if (perFrame) perFrame();
      // Returns in the frame that leaves SimulateMode, so the caller can still read the step at
      // which the run stopped.
      if (ingame() != "SimulateMode") return;
    }
  }

  // FNV-1a over the bytes: xor first, then multiply, so the order of the values counts as well as
  // their content.
  static void mix(std::uint64_t& h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
      h ^= p[i];
      h *= 1099511628211ull;
    }
  }
  template <class T>
  static void mixValue(std::uint64_t& h, const T& v) {
    // Takes the raw bytes of the value, so floats must agree bit for bit. Types with padding are
    // unsuitable, because their unused bytes may differ.
    mix(h, &v, sizeof v);
  }
  std::uint64_t hashState() {
    std::uint64_t h = 14695981039346656037ull;
    mixValue(h, PhysicsStepper::step());
    for (const auto& w : driver.walkers) {
      mixValue(h, w.survivor->transform().position().x);
      mixValue(h, w.survivor->flipped());
      mixValue(h, static_cast<int32_t>(w.survivor->humanoidState().intent()));
    }
    for (const WaypointDecisionSlot* slot : handler->allWaypointDecisionSlots()) {
      mixValue(h, slot->handled());
      // Uses the instance id, not the address, and 0 for an empty slot. The ids stay the same
      // between runs, since the runs compared share one fixture and its objects.
      mixValue(h, slot->selectedAction() != nullptr ? slot->selectedAction()->instanceId() : 0);
    }
    mixValue(h, lever->usedCounter);
    mixValue(h, lever->yieldingInteractors().size());
    mixValue(h, handler->outstandingDecisions().size());
    if (zombie != nullptr) {
      mixValue(h, zombie->flipped());
      // The target is hashed as its index in looks, with -1 for no target or one not in the list.
      int32_t target = -1;
      for (std::size_t i = 0; i < looks.size(); ++i)
        if (agent->stimuliTarget() == looks[i]) target = static_cast<int32_t>(i);
      mixValue(h, target);
      mixValue(h, agent->TargetLastInReachPositionX);
    }
    return h;
  }
  // One run from a fresh start: one hash per step, ending early if the run stops.
  std::vector<std::uint64_t> run(int32_t steps = 600) {
    // Going through BuildMode and stepping a frame ends the run before, so the change to
    // SimulateMode starts at the beginning again.
    setState("BuildMode");
    app().step();
    setState("SimulateMode");
    EXPECT_TRUE(runUntilStepping());
    std::vector<std::uint64_t> hashes;
    int32_t last = -1;
    const void* lastTarget = nullptr;
    for (int guard = 0; guard < steps * 3 && static_cast<int32_t>(hashes.size()) < steps; ++guard) {
      if (ingame() != "SimulateMode") break;
      app().step();
      // A frame may pass without a physics step. Skipping it keeps one hash per step, so entry i
      // means the same moment in each run.
      if (PhysicsStepper::step() == last) continue;
      last = PhysicsStepper::step();
      hashes.push_back(hashState());
      // lastTarget starts empty in each run, but targetChanges is a member and adds up over the
      // runs of a test.
      if (agent != nullptr && agent->stimuliTarget() != lastTarget) {
        lastTarget = agent->stimuliTarget();
        ++targetChanges;
      }
    }
    return hashes;
  }

  WalkDriver driver;
  Morn::StimulusSystem::StimulusSystem* system = nullptr;
  Morn::Entities::Humanoid::PhysicsEntity_AI_Zombie* zombie = nullptr;
  Morn::StimulusSystem::StimulusAgent* agent = nullptr;
  std::vector<Morn::StimulusSystem::VisualStimulus_Source*> looks;
  int targetChanges = 0;
  Waypoint* ends = nullptr;
  Waypoint* post = nullptr;
  WaypointActionDirection* westRight = nullptr;
  WaypointActionDirection* eastLeft = nullptr;
  WaypointActionDirection* eastRight = nullptr;
  WaypointActionInteractable_Operate* lever = nullptr;
};

TEST_F(DecisionRunTest, MissingDecisionStopsTheRunInsideTheStepAndResumingPerformsIt) {
  TestSurvivor& a = walker(anna, 0.0f, false);
  setState("SimulateMode");
  ASSERT_TRUE(runUntilStepping());
  // 100 is just an upper limit; at 0.1 per step East is reached after about 26 steps and the stop
  // ends the loop.
  runTo(100);
  ASSERT_EQ(ingame(), "TacticMode") << "East offers two actions: the player decides";
  const int32_t stoppedAt = PhysicsStepper::step();
  // The tolerance is a little over one step, which covers rounding at the edge of the contact.
  EXPECT_NEAR(a.transform().position().x, 2.6f, 0.11f);
  for (int i = 0; i < 5; ++i) app().step();
  EXPECT_EQ(PhysicsStepper::step(), stoppedAt) << "no step in the tactic state";
  ASSERT_EQ(handler->outstandingDecisions().size(), 1u);

  // The handler names the slot that is waiting for a choice, so the test need not know its index
  // here.
  handler->setWaypointDecision(*handler->getBestMatchingDecisionSlot(anna, *post), eastLeft, false);
  setState("SimulateMode");
  // Two steps beyond the stop leave room for the step that performs the decision.
  runTo(stoppedAt + 2);
  EXPECT_TRUE(a.flipped()) << "performed before the physics of the next step";
  EXPECT_TRUE(slot(anna, *post, 0).handled());
}

TEST_F(DecisionRunTest, LongRunWithDecisionsRepeatsBitForBitInlineAndOnTbb) {
  handler->autoDecisionMode = DecisionHandler::AutoDecisionMode::FirstDirectionInSameDirection;
  TestSurvivor& a = walker(anna, 0.0f, false);
  TestSurvivor& b = walker(ben, -1.0f, false);
  // Operate then turn back at East; when the five are used, the automatic rule goes on right.
  {
    engine::SceneObject& o = engine::SceneObject::create("Right", &post->transform());
    eastRight = &o.addComponent<WaypointActionDirection>();
    eastRight->direction = Direction::Right;
    // The waypoint gathered its actions when it was built, so an action added later counts only
    // after collecting again.
    post->collectWaypointActions();
  }
  // Even indexes operate the lever, odd ones turn left. A survivor thus operates and turns back on
  // two visits, operates once more on the third with index 4, and then has no regular slot left.
  for (Character* c : {&anna, &ben})
    for (int i = 0; i < 5; ++i) handler->setWaypointDecision(slot(*c, *post, i), i % 2 == 0 ? static_cast<AWaypointAction*>(lever) : eastLeft, false);
  // Both turn right at West on five visits, then go on automatically.
  for (Character* c : {&anna, &ben})
    for (int i = 0; i < 5; ++i) handler->setWaypointDecision(slot(*c, *ends, i), westRight, false);

  // A zombie in the middle that watches them.
  system = &engine::SceneObject::create("Stimuli", level).addComponent<Morn::StimulusSystem::StimulusSystem>();
  engine::SceneObject::create("Agents", level).addComponent<Morn::StimulusSystem::StimulusAgentHandler>();
  engine::SceneObject& z = engine::SceneObject::create("Zombie", level);
  // Kept inactive until eyes, agent and adapter are in place, so they start with their final
  // settings.
  z.setActive(false);
  zombie = &z.addComponent<Morn::Entities::Humanoid::PhysicsEntity_AI_Zombie>();
  auto& eyes = engine::SceneObject::create("Eyes", &z.transform()).addComponent<Morn::StimulusSystem::VisualStimulusListener>();
  eyes._observedSources = {Morn::StimulusSystem::StimulusSource::Human};
  eyes._visionArc = 120.0f;
  // Limited arc and distance make the walkers come into sight and drop out of it, which the count
  // of target changes relies on.
  eyes._visionDistance = 4.0f;
  agent = &engine::SceneObject::create("Agent", &z.transform()).addComponent<Morn::StimulusSystem::StimulusAgent>();
  agent->_listeners = {&eyes};
  z.addComponent<Morn::StimulusSystem::HumanoidStimulusAdapter>();
  z.setActive(true);
  for (TestSurvivor* s : {&a, &b}) {
    engine::SceneObject& o = engine::SceneObject::create("Looks", &s->transform());
    o.setActive(false);
    auto& v = o.addComponent<Morn::StimulusSystem::VisualStimulus_Source>();
    v.setSource(Morn::StimulusSystem::StimulusSource::Human);
    // The survivors have no bodies in this test, so the visible bounds are given directly.
    v.setFixedBounds({0.0f, 0.0f}, {0.3f, 0.9f});
    o.setActive(true);
    // The order, anna then ben, gives the indexes that hashState writes for the target.
    looks.push_back(&v);
  }

  const std::vector<std::uint64_t> reference = run();
  // Runs that stopped early at the same step would also compare equal, so the full length is
  // required before anything is compared.
  ASSERT_EQ(reference.size(), 600u) << "no stop: every slot that comes up is decided";
  // This and the next check keep the comparison from passing on a run in which nothing happens.
  EXPECT_GE(lever->usedCounter, 4) << "the run interacts";
  EXPECT_GE(targetChanges, 2) << "the zombie takes and drops what it sees";
  // Each step has its own hash, so the first differing index shows the step at which two runs
  // part.
  EXPECT_EQ(run(), reference) << "the restarted run repeats";
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    engine::jobs::setMode(engine::JobMode::Tbb);
    engine::jobs::setMaxThreads(threads);
    // The counts start at zero for each thread limit, so the check below proves that this run used
    // TBB and did not fall back to inline jobs.
    engine::jobs::resetRunCounts();
    EXPECT_EQ(run(), reference);
    EXPECT_GT(engine::jobs::runCounts().tbbJobs, 0);
  }
}

}  // namespace
}  // namespace decisiontest
