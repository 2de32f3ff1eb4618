// Effects of a run: particle systems advance by the simulation's steps (not the frames), the
// same seed and steps throw the same particles, a paused run holds them (children too) and a
// resume lets only what the pause held go on; a breaking link spawns its effect into the
// run's "Effects"; a timeline played at a speed runs at that speed; the weighted animation
// variants come in the same order in every launch.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/timeline.h"
#include "engine/anim/timeline_player.h"
#include "engine/render/particle_system.h"
#include "scenes/presentation/consistent_particle_systems.h"
#include "scenes/presentation/override_animator_probabilities.h"
#include "scenes/presentation/particle_system_pauser.h"
#include "scenes/presentation/play_timeline_at_speed.h"
#include "scenes/presentation/vidade_link_broke_effect_spawner.h"
#include "simulation/spawning/global_entity_instantiator.h"
#include "tests/simulation/support/simulation_test.h"
#include "vidade/elements/vidade_link_component.h"

namespace {

using simtest::PhysicsStepper;
using Vt::GameSDK::ConsistentParticleSystemsHandler;
using Vt::GameSDK::ConsistentParticleSystemStepper;
using Vt::GameSDK::ParticleSystemPauser;

// Effects are built by hand and run through the level's real state changes, so that what moves
// them is the simulation and not the frame clock. One handler collects the particle systems of all
// effects. The steppers hand them to it, and the pausers react to the state that setState() sets.
// A particle test therefore makes its effect, calls startRun() and simulate(), and compares
// positions and counts. The link, timeline and animation tests need no particles and use only the
// parts they set up themselves.
class EffectsTest : public simtest::SimulationTest {
 protected:
  void SetUp() override {
    SimulationTest::SetUp();
    auto& t = app().types();
    t.add<engine::ParticleSystem>();
    t.add<ConsistentParticleSystemsHandler>();
    t.add<ConsistentParticleSystemStepper>();
    t.add<ParticleSystemPauser>();
    t.add<Vt::GameSDK::PlayTimelineAtSpeed>();
    t.add<Vt::GameSDK::VidadeLinkBrokeEffectSpawner>();
    makeLevel();
    // The handler is in the scene before any effect is made, so each effect finds it when it is
    // activated.
    handler = &engine::SceneObject::create("Effects services").addComponent<ConsistentParticleSystemsHandler>();
  }

  // A burst with a child burst, stepped by the simulation.
  engine::ParticleSystem& makeEffect(std::uint32_t seed) {
    auto& o = engine::SceneObject::create("Dust");
    // Both systems are set up while the parent is inactive, so seed, burst and lifetime are final
    // before the first step.
    o.setActive(false);
    auto& ps = o.addComponent<engine::ParticleSystem>();
    auto& c = engine::SceneObject::create("Bits", &o.transform());
    auto& child = c.addComponent<engine::ParticleSystem>();
    for (engine::ParticleSystem* s : {&ps, &child}) {
      s->randomSeed = seed;
      // Without looping and with a continuous rate of zero, the burst of 8 is all that a system
      // emits. That makes the emitted count a test for an unwanted restart.
      s->main.looping = false;
      // Five seconds is far longer than the runs here, so no particle dies while positions are
      // compared.
      s->main.startLifetime = 5.0f;
      s->main.startSpeed = engine::MinMaxCurve(1.0f, 3.0f);
      s->emission.rateOverTime = 0.0f;
      s->emission.bursts = {{0.0f, 8, 1, 0.0f}};
      s->shape.shapeType = engine::ParticleShapeType::Circle;
      s->sceneObject().addComponent<ParticleSystemPauser>();
    }
    // The child gets its own seed, different from its parent's but the same in two effects made
    // from one seed.
    child.randomSeed = seed + 1;
    // Only the root carries a stepper, which has to cover the child as well. The pausers sit on
    // both objects.
    o.addComponent<ConsistentParticleSystemStepper>();
    o.setActive(true);
    return ps;
  }
  void simulate(int steps) {
    const int32_t until = PhysicsStepper::step() + steps;
    ASSERT_TRUE(app().stepUntil([&] { return PhysicsStepper::step() >= until; }, steps + 20));
  }
  void startRun() {
    setState("SimulateMode");
    ASSERT_TRUE(runUntilStepping());
  }
  // There must be a particle already, so this may be called only after the burst has been
  // simulated.
  static engine::Vec3 first(const engine::ParticleSystem& ps) { return ps.particles().front().position; }

  ConsistentParticleSystemsHandler* handler = nullptr;
};

TEST_F(EffectsTest, SimulationStepsMoveTheParticlesAndTheSameSeedGivesTheSameOnes) {
  engine::ParticleSystem& a = makeEffect(5);
  engine::ParticleSystem& b = makeEffect(5);
  EXPECT_EQ(a.timeUpdate, engine::ParticleTimeUpdate::Manual) << "the frame clock never moves it";
  // Two effects with a parent and a child each make 4: children are registered one by one.
  EXPECT_EQ(handler->systems().size(), 4u);
  step(10);
  EXPECT_EQ(a.time(), 0.0f) << "no run, no steps: frames alone change nothing";
  startRun();
  simulate(20);
  // Without particles the comparison loop would pass without checking anything. The equal counts
  // asserted below also keep the index valid for the second list.
  ASSERT_GT(a.particleCount(), 0);
  EXPECT_GT(a.time(), 0.0f);
  ASSERT_EQ(a.particleCount(), b.particleCount());
  for (std::size_t i = 0; i < a.particles().size(); ++i) {
    // The comparison is exact. Speeds are drawn between 1 and 3, so equal positions need the same
    // random draws and the same sequence of steps.
    EXPECT_EQ(a.particles()[i].position.x, b.particles()[i].position.x);
    EXPECT_EQ(a.particles()[i].position.y, b.particles()[i].position.y);
  }

  // Gone with its effect: the handler never steps a destroyed system.
  engine::destroyImmediate(b.sceneObject());
  EXPECT_EQ(handler->systems().size(), 2u);
  // Stepping on after the destruction is the real check, since a pointer left in the handler would
  // be used here.
  simulate(2);
}

TEST_F(EffectsTest, APausedRunHoldsTheParticlesAndTheirChildrenAndAResumeGoesOn) {
  engine::ParticleSystem& ps = makeEffect(9);
  auto* child = ps.sceneObject().transform().children().front()->sceneObject().getComponent<engine::ParticleSystem>();
  startRun();
  simulate(5);
  // These are copies by value, so they keep the positions from before the pause while the
  // particles themselves go on.
  const engine::Vec3 held = first(ps), heldChild = first(*child);
  setState("Pause");
  step(10);
  EXPECT_TRUE(ps.isPaused());
  EXPECT_TRUE(child->isPaused()) << "with its children";
  EXPECT_EQ(first(ps).x, held.x);
  EXPECT_EQ(first(*child).y, heldChild.y);

  setState("SimulateMode");
  simulate(3);
  EXPECT_TRUE(ps.isPlaying());
  EXPECT_NE(first(ps).x, held.x) << "it goes on";
  // All 8 came from the burst at time zero. Restarting the system instead of resuming it would
  // raise this count.
  EXPECT_EQ(ps.emittedCount(), 8) << "a resume is no second burst";

  // A one-shot that has ended stays ended over a pause and a resume.
  engine::ParticleSystem& brief = makeEffect(3);
  // This effect is made in the middle of the run and shortened before its first step. Ten steps of
  // 0.02 s are 0.2 s, longer than both its lifetime of 0.05 s and its duration of 0.1 s.
  for (engine::ParticleSystem* s : brief.sceneObject().getComponentsInChildren<engine::ParticleSystem>()) {
    s->main.startLifetime = 0.05f;
    s->main.duration = 0.1f;
  }
  simulate(10);
  // The effect has to be over before the pause, otherwise the checks after the resume would say
  // nothing about ended effects.
  ASSERT_TRUE(brief.isStopped());
  setState("Pause");
  step(2);
  setState("SimulateMode");
  simulate(2);
  EXPECT_TRUE(brief.isStopped());
  EXPECT_EQ(brief.particleCount(), 0);
}

TEST_F(EffectsTest, ABreakingLinkSpawnsItsEffectIntoTheRunsEffects) {
  app().types().add<Vt::VavaveReriRIZ::VidadeLinkComponent>();
  auto& effect = engine::SceneObject::create("BreakDust");
  effect.setActive(false);
  auto& link = engine::SceneObject::create("Link");
  link.setActive(false);
  link.transform().setPosition({2, 1, 0});
  link.transform().setLocalScale({4, 1, 1});
  auto& vidadeLink = link.addComponent<Vt::VavaveReriRIZ::VidadeLinkComponent>();
  auto& middle = engine::SceneObject::create("BreakPoint", &link.transform());
  // The link's scale turns the local 0.5 into 4 * 0.5 = 2 units. Added to the link's x of 2 this
  // gives the world x of 4 expected below, so a spawn that took the link's own position would be
  // noticed.
  middle.transform().setLocalPosition({0.5f, 0, 0});
  auto& spawner = middle.addComponent<Vt::GameSDK::VidadeLinkBrokeEffectSpawner>();
  spawner.prefab = &effect;
  link.setActive(true);
  EXPECT_EQ(spawner.vidadeLink(), &vidadeLink) << "the link it sits on";
  startRun();
  vidadeLink.breakLink({0, 0}, {0, 0});
  const auto& groups = Vt::GameSDK::ConsistentPhysics::GlobalEntityInstantiator::parentGroups();
  auto it = groups.find("Effects");
  // The group is looked up by name and its iterator is used to the end of the test, so the test
  // stops here if the spawn made no group.
  ASSERT_NE(it, groups.end());
  ASSERT_TRUE(it->second);
  ASSERT_EQ(it->second->transform().childCount(), 1);
  const engine::SceneObject& made = it->second->transform().child(0).sceneObject();
  EXPECT_TRUE(made.activeSelf()) << "always activated, though its template is inactive";
  EXPECT_NEAR(made.transform().position().x, 4.0f, 1e-4f) << "the middle of the link";

  spawner.prefab = nullptr;
  // The second spawner sits on the link's own object instead of a child, and its prefab is left at
  // the default. The group must still hold just the first effect.
  engine::SceneObject& other = engine::SceneObject::create("Link2");
  auto& l2 = other.addComponent<Vt::VavaveReriRIZ::VidadeLinkComponent>();
  other.addComponent<Vt::GameSDK::VidadeLinkBrokeEffectSpawner>();
  l2.breakLink({0, 0}, {0, 0});
  EXPECT_EQ(it->second->transform().childCount(), 1) << "no template, nothing spawned";
}

TEST_F(EffectsTest, ATimelinePlayedAtASpeedRunsAtIt) {
  auto& o = engine::SceneObject::create("Prop");
  o.setActive(false);
  auto& player = o.addComponent<engine::TimelinePlayer>();
  // With the player's own start switched off, the playing state seen below must come from the
  // speed component.
  player.playOnCreate = false;
  auto t = std::make_shared<engine::Timeline>();
  t->fixedDuration = 10.0;
  player.setTimeline(t);
  auto& at = o.addComponent<Vt::GameSDK::PlayTimelineAtSpeed>();
  at.speed = 2.0f;
  at.playOnAwake = true;
  // Activation triggers the start, so speed, flag and timeline are all set before it.
  o.setActive(true);
  EXPECT_TRUE(player.isPlaying());
  EXPECT_EQ(player.speed(), 2.0);
  // Half a second at speed 2 is 1.0 s, well inside the 10 s timeline, so no end handling blurs the
  // result.
  player.advance(0.5);
  EXPECT_NEAR(player.time(), 1.0, 1e-9);
}

// No scene is needed: the weighted choice works on plain controllers. Both controllers live
// outside the lambda, so the two sequences can be compared by pointer, while each draw makes a
// fresh asset and so starts from the same seed.
TEST(OverrideAnimatorProbabilities, TheSameWeightsGiveTheSameVariantsInEveryLaunch) {
  auto base = std::make_shared<engine::AnimController>();
  auto light = std::make_shared<engine::AnimOverrideController>(base);
  auto heavy = std::make_shared<engine::AnimOverrideController>(base);
  auto draw = [&] {
    Vt::GameSDK::OverrideAnimatorProbabilities p;
    p.probabilities = {{light, 1.0f}, {heavy, 3.0f}};
    std::vector<const engine::AnimOverrideController*> seq;
    for (int i = 0; i < 200; ++i) seq.push_back(p.GetRandom().get());
    return seq;
  };
  const auto a = draw(), b = draw();
  EXPECT_EQ(a, b) << "a fresh asset, seeded 0, draws the same";
  // Weights 1 and 3 give the heavy one a share of 3/4, or 150 of 200 draws. The limits leave 30
  // either way, and the fixed seed keeps the count the same on every run.
  const auto heavies = std::count(a.begin(), a.end(), heavy.get());
  EXPECT_GT(heavies, 120);
  EXPECT_LT(heavies, 180) << "about three in four";
  Vt::GameSDK::OverrideAnimatorProbabilities empty;
  EXPECT_EQ(empty.GetRandom(), nullptr);
}

}  // namespace
