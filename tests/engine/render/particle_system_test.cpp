// Particle systems: the same seed and steps give the same particles; bursts, rates, loops,
// lifetimes, gravity and the over-lifetime modules; pause, stop and play with children;
// world against local space; billboards drawn; a steady run allocates nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/drivers/headless_app.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture_2d.h"
#include "engine/testing/support/allocation_counter.h"

namespace {

using engine::ParticleSystem;

// Drives particle systems by hand in a headless app and compares counts, positions, play states
// and pixels with values worked out from the settings. SetUp() starts the app with an empty scene,
// makeSystem() creates a configured system that is not playing, and steps() moves one system on in
// slices of 0.02 s. Under manual time the app's frames leave a system's clock alone, so its state
// follows from the number of slices. Tests that need other emission settings change them between
// makeSystem() and play(), because the first slice already fires the burst at time 0.
class ParticleSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::HeadlessConfig config;
    config.render = engine::RenderMode::Software;
    config.width = 64;
    config.height = 64;
    app = std::make_unique<engine::HeadlessApp>(config);
    app->scenes().add("Particles", 0, [](engine::SceneBuilder&) {});
    app->step(1);
  }

  // A manual-time burst of dust, not yet enabled for play.
  ParticleSystem& makeSystem(std::uint32_t seed, const char* name = "Dust", engine::SceneObject* parent = nullptr) {
    auto& o = engine::SceneObject::create(name, parent ? &parent->transform() : nullptr);
    // The object stays inactive while it is set up, because enabling a system with playOnAwake set
    // starts it. By the time it is activated below, playOnAwake is off and the seed is in place.
    o.setActive(false);
    auto& ps = o.addComponent<ParticleSystem>();
    ps.timeUpdate = engine::ParticleTimeUpdate::Manual;
    ps.randomSeed = seed;
    ps.main.playOnAwake = false;
    ps.main.looping = false;
    ps.main.duration = 1.0f;
    // Two different ends give a range from which a particle's value is drawn by the seeded
    // generator; this is what makes two seeds differ.
    ps.main.startLifetime = engine::MinMaxCurve(0.5f, 1.5f);
    ps.main.startSpeed = engine::MinMaxCurve(1.0f, 3.0f);
    ps.main.startSize = engine::MinMaxCurve(0.1f, 0.3f);
    ps.main.maxParticles = 64;
    ps.emission.rateOverTime = 0.0f;
    // The fields are time, count, cycles and interval: 20 particles at once at time 0, with no
    // repeat.
    ps.emission.bursts = {{0.0f, 20, 1, 0.0f}};
    ps.shape.shapeType = engine::ParticleShapeType::Circle;
    ps.shape.radius = 0.5f;
    o.setActive(true);
    return ps;
  }
  static void steps(ParticleSystem& ps, int n) {
    for (int i = 0; i < n; ++i) ps.advance(0.02f);
  }

  std::unique_ptr<engine::HeadlessApp> app;
};

TEST_F(ParticleSystemTest, TheSameSeedAndStepsGiveTheSameParticlesAndAnotherSeedOthers) {
  ParticleSystem& a = makeSystem(7, "A");
  ParticleSystem& b = makeSystem(7, "B");
  ParticleSystem& c = makeSystem(8, "C");
  for (ParticleSystem* s : {&a, &b, &c}) s->play();
  // 20 slices are 0.4 s, less than the shortest lifetime of 0.5 s, so the burst is still complete
  // and particles can be compared index by index.
  steps(a, 20);
  // B runs the same steps as another pattern of calls: stepping is what counts, not frames.
  for (int i = 0; i < 20; ++i) b.advance(0.02f);
  steps(c, 20);
  ASSERT_EQ(a.particleCount(), b.particleCount());
  ASSERT_GT(a.particleCount(), 0);
  bool differs = false;
  for (int i = 0; i < a.particleCount(); ++i) {
    EXPECT_EQ(a.particles()[static_cast<std::size_t>(i)].position.x, b.particles()[static_cast<std::size_t>(i)].position.x);
    EXPECT_EQ(a.particles()[static_cast<std::size_t>(i)].position.y, b.particles()[static_cast<std::size_t>(i)].position.y);
    EXPECT_EQ(a.particles()[static_cast<std::size_t>(i)].size, b.particles()[static_cast<std::size_t>(i)].size);
  }
  for (int i = 0; i < std::min(a.particleCount(), c.particleCount()); ++i)
    differs = differs || a.particles()[static_cast<std::size_t>(i)].position.x != c.particles()[static_cast<std::size_t>(i)].position.x;
  EXPECT_TRUE(differs) << "another seed, other particles";

  // A replay from the stopped state is reseeded: the same particles again.
  const engine::Vec3 first = a.particles().front().position;
  a.stop(true, true);
  EXPECT_TRUE(a.isStopped());
  a.play();
  steps(a, 20);
  EXPECT_EQ(a.particles().front().position.x, first.x);
}

TEST_F(ParticleSystemTest, BurstsRatesLifetimeAndTheEndOfANonLoopingSystem) {
  ParticleSystem& ps = makeSystem(3);
  ps.main.startLifetime = 0.3f;
  ps.emission.bursts = {{0.0f, 5, 3, 0.1f}};  // 5 at 0, 0.1 and 0.2 s
  ps.play();
  // The burst due at time 0 belongs to the first slice, so five particles exist after a single
  // advance.
  ps.advance(0.02f);
  EXPECT_EQ(ps.particleCount(), 5);
  steps(ps, 5);  // 0.12 s
  EXPECT_EQ(ps.particleCount(), 10);
  // emittedCount() is a running total that deaths do not lower, unlike particleCount(), which
  // holds the living.
  steps(ps, 5);  // 0.22 s
  EXPECT_EQ(ps.emittedCount(), 15);
  // After 17 slices 15 particles have been emitted and 5 have died, which leaves 10; the second
  // burst, from 0.1 s, lives until about 0.4 s.
  steps(ps, 6);  // 0.34 s: the first five have lived their 0.3 s
  EXPECT_EQ(ps.particleCount(), 10);
  // This brings the clock to 77 * 0.02 = 1.54 s, past the 1 s duration and past the last deaths at
  // about 0.5 s. Both must be over before the system counts as stopped.
  steps(ps, 60);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.isEmitting()) << "past its duration";
  EXPECT_TRUE(ps.isStopped()) << "nothing left to show";

  ParticleSystem& rate = makeSystem(3, "Rate");
  rate.emission.bursts.clear();
  rate.emission.rateOverTime = 50.0f;
  rate.main.looping = true;
  rate.main.startLifetime = 10.0f;
  rate.main.maxParticles = 30;
  rate.play();
  // 50 a second over 0.02 s is one particle per slice, so ten slices give ten.
  steps(rate, 10);  // 0.2 s at 50 a second
  EXPECT_EQ(rate.particleCount(), 10);
  // 110 slices would emit 110 particles, and with a 10 s lifetime none has died after 2.2 s, so
  // the limit of 30 is what holds the count.
  steps(rate, 100);
  EXPECT_EQ(rate.particleCount(), 30) << "held at the pool's size";
  EXPECT_TRUE(rate.isEmitting()) << "a looping system goes on";
}

TEST_F(ParticleSystemTest, GravityAndVelocityOverLifetimeMoveTheParticles) {
  ParticleSystem& ps = makeSystem(5);
  ps.main.startSpeed = 0.0f;
  ps.main.startLifetime = 5.0f;
  ps.main.gravityModifier = 1.0f;
  // Without a shape the particles start at the object's origin, so their position is the distance
  // moved.
  ps.shape.enabled = false;
  ps.play();
  steps(ps, 50);  // 1 s of fall
  const engine::Vec3 p = ps.particles().front().position;
  // A fall of 1 s covers 0.5 * 9.81 = 4.905. Moving in slices shifts that by about half a slice of
  // the final speed, 9.81 * 0.01 or roughly 0.1, which the tolerance covers.
  EXPECT_NEAR(p.y, -0.5f * 9.81f, 0.2f);
  EXPECT_NEAR(p.x, 0.0f, 1e-5f);

  ParticleSystem& fling = makeSystem(5, "Fling");
  fling.main.startSpeed = 0.0f;
  fling.main.startLifetime = 5.0f;
  fling.shape.enabled = false;
  fling.velocityOverLifetime.enabled = true;
  // Equal ends leave nothing to chance: 50 moves of 0.02 s at speed 2 give x = 2, and at speed -1
  // give y = -1.
  fling.velocityOverLifetime.x = engine::MinMaxCurve(2.0f, 2.0f);
  fling.velocityOverLifetime.y = engine::MinMaxCurve(-1.0f, -1.0f);
  fling.play();
  steps(fling, 51);  // emitted in the first step, then moved for 50
  EXPECT_NEAR(fling.particles().front().position.x, 2.0f, 1e-3f);
  EXPECT_NEAR(fling.particles().front().position.y, -1.0f, 1e-3f);
}

TEST_F(ParticleSystemTest, WorldSpaceParticlesStayWhereTheyWereEmittedLocalOnesFollowTheObject) {
  ParticleSystem& world = makeSystem(2, "World");
  ParticleSystem& local = makeSystem(2, "Local");
  for (ParticleSystem* s : {&world, &local}) {
    s->main.startSpeed = 0.0f;
    s->shape.enabled = false;
    s->main.startLifetime = 5.0f;
  }
  world.main.simulationSpace = engine::ParticleSimulationSpace::World;
  world.play();
  local.play();
  // The particles must be emitted before the objects move; emitted afterwards, the world-space
  // ones would start at x = 4 as well.
  steps(world, 2);
  steps(local, 2);
  world.transform().setPosition({4, 0, 0});
  local.transform().setPosition({4, 0, 0});
  // No slice runs after the move, so worldPosition() itself has to apply the object's current
  // transform to local particles and leave world ones alone.
  EXPECT_NEAR(world.worldPosition(world.particles().front()).x, 0.0f, 1e-5f);
  EXPECT_NEAR(local.worldPosition(local.particles().front()).x, 4.0f, 1e-5f);
}

TEST_F(ParticleSystemTest, PauseHoldsEverythingAndPlayGoesOnWithTheChildren) {
  ParticleSystem& parent = makeSystem(1, "Parent");
  ParticleSystem& child = makeSystem(9, "Child", &parent.sceneObject());
  parent.play();
  EXPECT_TRUE(child.isPlaying()) << "played with its children";
  steps(parent, 5);
  steps(child, 5);
  const engine::Vec3 held = child.particles().front().position;
  const float heldTime = parent.time();
  parent.pause();
  EXPECT_TRUE(parent.isPaused());
  EXPECT_TRUE(child.isPaused());
  // advance() is still called on both while they are paused and must leave the clock and the
  // positions untouched.
  steps(parent, 10);
  steps(child, 10);
  EXPECT_EQ(parent.time(), heldTime);
  EXPECT_EQ(child.particles().front().position.x, held.x) << "paused: nothing moves";
  // The same call that starts a stopped system resumes a paused one, and it reaches the child
  // again.
  parent.play();
  EXPECT_TRUE(child.isPlaying());
  steps(child, 1);
  EXPECT_NE(child.particles().front().position.x, held.x) << "resumed where it was";
  EXPECT_EQ(child.emittedCount(), 20) << "a resume is no restart";

  parent.pause(false);
  EXPECT_TRUE(parent.isPaused());
  EXPECT_TRUE(child.isPlaying()) << "without children only itself";
}

TEST_F(ParticleSystemTest, ScaledTimeMovesItWithTheFramesManualTimeDoesNot) {
  ParticleSystem& manual = makeSystem(4, "Manual");
  ParticleSystem& scaled = makeSystem(4, "Scaled");
  // makeSystem() sets manual time, so this must be changed before the frames run. The two systems
  // then differ in their time source alone.
  scaled.timeUpdate = engine::ParticleTimeUpdate::Scaled;
  manual.play();
  scaled.play();
  app->step(6);
  EXPECT_EQ(manual.time(), 0.0f);
  EXPECT_GT(scaled.time(), 0.05f);

  // Play on awake starts it when first enabled.
  auto& o = engine::SceneObject::create("Awake");
  o.setActive(false);
  auto& awake = o.addComponent<ParticleSystem>();
  awake.main.playOnAwake = true;
  o.setActive(true);
  EXPECT_TRUE(awake.isPlaying());
}

TEST_F(ParticleSystemTest, ColourAndSizeOverLifetimeAndBillboardsOnScreen) {
  auto& camObj = engine::SceneObject::create("Camera");
  // The camera looks along +z from -10, which puts the particles at the origin in front of it.
  camObj.transform().setPosition({0, 0, -10});
  auto& cam = camObj.addComponent<engine::Camera>();
  cam.orthographic = true;
  cam.orthographicSize = 2.0f;
  cam.backgroundColor = {0, 0, 0, 1};
  ParticleSystem& ps = makeSystem(6);
  ps.main.startSpeed = 0.0f;
  ps.main.startLifetime = 10.0f;
  ps.main.startSize = 1.0f;
  ps.main.startColor = {1, 0, 0, 1};
  // With no speed and no shape the burst's 20 particles lie on one spot, so they draw as a single
  // one-unit square at the centre and the bounds are one unit wide.
  ps.shape.enabled = false;
  ps.colorOverLifetime.enabled = true;
  // Both colour keys are the same yellow and both alpha keys are 1, so the particle's age does not
  // matter. Multiplying by the red start colour gives (1, 0, 0); a gradient that replaced the
  // start colour would show yellow.
  ps.colorOverLifetime.color.setKeys({{{1, 1, 0, 1}, 0.0f}, {{1, 1, 0, 1}, 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}});
  ps.play();
  // The manual system emits here; the app step that follows draws it without moving it on.
  ps.advance(0.02f);
  app->step(1);
  auto frame = app->lastFrame();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->pixel(32, 32), (engine::Color32{255, 0, 0, 255})) << "red start times the yellow gradient";
  EXPECT_EQ(frame->pixel(2, 2), (engine::Color32{0, 0, 0, 255})) << "outside the half-unit billboard";
  engine::Vec2 lo, hi;
  ASSERT_TRUE(ps.worldBounds(lo, hi));
  EXPECT_NEAR(hi.x - lo.x, 1.0f, 1e-4f);

  ps.sizeOverLifetime.enabled = true;
  ps.sizeOverLifetime.size = engine::AnimationCurve::constant(0, 1, 0.0f);
  // The system is not advanced again, so the new size curve has to take effect on living particles
  // when they are drawn.
  app->step(1);
  EXPECT_EQ(app->lastFrame()->pixel(32, 32), (engine::Color32{0, 0, 0, 255})) << "sized to nothing";
}

TEST_F(ParticleSystemTest, ASteadyRunAllocatesNothing) {
  ParticleSystem& ps = makeSystem(11);
  ps.main.looping = true;
  // 200 a second with lifetimes averaging 1 s would keep about 200 alive, well over the limit of
  // 120, so the pool stays under pressure while particles die and are replaced.
  ps.emission.rateOverTime = 200.0f;
  ps.emission.bursts = {{0.1f, 30, 2, 0.2f}};
  ps.main.maxParticles = 120;
  ps.play();
  steps(ps, 200);  // the pool is full and turning over
  // The counter is created after the warm-up so that buffers growing to their working size are not
  // counted. The 200 slices after it cover 4 s, or four loops of the 1 s duration with their
  // bursts.
  engine::testing::AllocationCounter counter;
  steps(ps, 200);
  EXPECT_EQ(counter.count(), 0);
}

}  // namespace
