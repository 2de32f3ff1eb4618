// The entities' sounds: the threshold choice, a body's knock when it lands, the rolling loop
// that ends the frame after a ball leaves the ground though it still spins, the vehicle's
// engine starting with the run and following its speed, the vehicle's horn
// when a finish area takes it in, the choice of the most loaded links that creak, and the
// sound of a binding's changes.
#include <gtest/gtest.h>

#include <vector>

#include "audio/entities/impact_sound.h"
#include "audio/entities/link_creak_sound.h"
#include "audio/entities/rolling_cylinder_sound.h"
#include "audio/entities/vehicle_sound.h"
#include "audio/events/audio_event_handler.h"
#include "audio/events/binding_data_changed_sound.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "entities/entities_types.h"
#include "engine/core/lifecycle.h"
#include "entities/vehicles/vehicle.h"
#include "simulation/stepper/physics_stepper.h"
#include "framework/bindings/root_bindings.h"
#include "levels/finish/finish_criteria_area.h"
#include "levels/levels_types.h"
#include "tests/audio/audio_fixture.h"

namespace audiotest {
namespace {

using Vt::GameSDK::Audio::ImpactSound;
using Vt::GameSDK::Audio::LinkCreakSound;
using Vt::GameSDK::Audio::ThresholdAudioItem;
using Vt::Sonbox::AudioController;

// Drives the sound components through small physics scenes or direct calls, then counts what
// AudioController reports as playing. EntitySoundsTest registers the clips and a ground, body()
// adds rigid bodies to it, and step() advances frames of 0.02 s. The finish and engine tests raise
// the triggering event themselves and count the sounds before another frame runs. The engine and
// binding tests configure their objects while inactive and then activate them. The two selection
// functions, ImpactSound::choose and LinkCreakSound::mostLoaded, are checked on plain arrays
// without a scene.
TEST(ImpactSoundTest, TheHighestThresholdTheImpulseReachesIsChosen) {
  const std::vector<ThresholdAudioItem> items{{1.0f, "Soft"}, {5.0f, "Mid"}, {10.0f, "Hard"}};
  // The bounds are inclusive: 1.0 already gives Soft and 10.0 gives Hard. Between two thresholds
  // the lower one wins, so 7.0 passes 5 but not 10 and gives Mid. Below the first threshold there
  // is no sound, and above the last there is no upper limit.
  const struct {
    float impulse;
    const char* chosen;
  } cases[] = {{0.5f, nullptr}, {1.0f, "Soft"}, {7.0f, "Mid"}, {10.0f, "Hard"}, {1e6f, "Hard"}};
  for (const auto& c : cases) {
    const ThresholdAudioItem* got = ImpactSound::choose(items, c.impulse);
    if (!c.chosen)
      EXPECT_EQ(got, nullptr) << c.impulse;
    else
      EXPECT_EQ(got ? got->audioItem : "<none>", c.chosen) << c.impulse;
  }
  // An empty list yields null whatever the impulse, so a caller has to check the result before
  // using it.
  EXPECT_EQ(ImpactSound::choose({}, 100.0f), nullptr);
}

class EntitySoundsTest : public AudioFixture {
 protected:
  // The base SetUp must run first because the clips are added to what it prepares, and they are
  // registered before startController(). The last argument of item() is the length in seconds. The
  // 3 s one-shots last 150 frames, longer than the tests that count them, so an unwanted second
  // sound would still be playing and raise the count.
  void SetUp() override {
    AudioFixture::SetUp();
    auto& fx = category("Fx");
    item(fx, "Knock", 1, 3.0f);
    // Looped, so the 0.5 s clip does not run out by itself: when the rolling sound disappears,
    // something has stopped it.
    item(fx, "Roll", 1, 0.5f).Loop = Vt::Sonbox::AudioItem::LoopMode::LoopSubitem;
    item(fx, "Horn", 1, 0.5f);
    item(fx, "Start", 1, 3.0f);
    item(fx, "Running", 1, 3.0f).Loop = Vt::Sonbox::AudioItem::LoopMode::LoopSubitem;
    startController();
    auto& ground = engine::SceneObject::create("Ground");
    // A box 1 high centred at -0.5 puts the ground's surface at y = 0, and its width of 40 reaches
    // from x = -20 to 20.
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<engine::BoxCollider2D>().setSize({40, 1});
  }
  // Both shapes reach 0.3 below their centre, so a body placed at y = 0.3 just touches the ground.
  engine::SceneObject& body(const char* name, engine::Vec3 at, bool round) {
    auto& o = engine::SceneObject::create(name);
    o.transform().setPosition(at);
    o.addComponent<engine::RigidBody2D>();
    if (round)
      o.addComponent<engine::CircleCollider2D>().setRadius(0.3f);
    else
      o.addComponent<engine::BoxCollider2D>().setSize({0.6f, 0.6f});
    return o;
  }
};

// Both bodies use the same item, so the single count covers them together: one knock from the
// crate, none from the feather. The crate's underside starts 1.7 above the ground, the feather's
// only 0.01, and the feather's threshold of 1e4 is out of reach for such a touch.
TEST_F(EntitySoundsTest, ABodyThatLandsKnocksOnceAndATouchTooSoftForTheListIsSilent) {
  auto& crate = body("Crate", {0, 2.0f, 0}, false);
  crate.addComponent<ImpactSound>().impactAudioItems = {{0.05f, "Knock"}};
  auto& feather = body("Feather", {3, 0.31f, 0}, false);
  feather.addComponent<ImpactSound>().impactAudioItems = {{1e4f, "Knock"}};
  step(60);
  EXPECT_EQ(AudioController::GetPlayingAudioObjectsCount("Knock"), 1) << "the landing, not the resting";
}

TEST_F(EntitySoundsTest, TheRollingLoopPlaysWhileTheBallTurnsOnTheGroundAndEndsOnceItLeavesIt) {
  auto& ball = body("Ball", {0, 0.3f, 0}, true);
  auto& roll = ball.addComponent<Vt::GameSDK::Audio::RollingCylinderSound>();
  roll.rollingAudioItem = "Roll";
  // Compared with the size of the spin, not its sign: the -360 set below counts as exceeding 60.
  roll.angularVelocityThreshold = 60.0f;
  auto* rb = ball.getComponent<engine::RigidBody2D>();
  step(5);
  EXPECT_EQ(roll.rollingSound(), nullptr) << "resting";
  // Spin and velocity are set again before each step, so that contact and friction cannot slow the
  // ball between frames. The two match a ball rolling without slipping: one turn of 360 degrees
  // per second at radius 0.3 covers 2 * pi * 0.3, about 1.9 units per second.
  for (int i = 0; i < 10; ++i) {
    rb->setAngularVelocity(-360.0f);
    rb->setVelocity({1.9f, 0.0f});
    step(1);
  }
  // Contact has to be established here, otherwise the zero checked after the throw would prove
  // nothing.
  ASSERT_GT(roll.collidersTouching(), 0);
  ASSERT_NE(roll.rollingSound(), nullptr) << "rolling on the ground";
  // Thrown up, still spinning: the loop ends though the spin goes on.
  rb->setPosition({rb->position().x, 4.0f});
  // Twice the earlier spin and far above the threshold, so only the lost contact can be what ends
  // the loop.
  rb->setAngularVelocity(-720.0f);
  // Two frames leave room for the contact to end and for the loop to react to it. In 0.04 s the
  // ball cannot fall back from y = 4.
  step(2);
  EXPECT_EQ(roll.collidersTouching(), 0);
  EXPECT_EQ(roll.rollingSound(), nullptr);
}

TEST_F(EntitySoundsTest, AVehicleDrivingIntoAFinishAreaSoundsItsHornAndNoOtherVehicleDoes) {
  Morn::Entities::registerEntitiesTypes(app().types());
  registerLevelsTypes(app().types());
  // Both vehicles get the same horn item, so a second vehicle answering the event would show up as
  // a count of 2.
  auto vehicle = [](const char* name) -> Morn::Entities::Vehicle::Vehicle& {
    auto& o = engine::SceneObject::create(name);
    auto& v = o.addComponent<Morn::Entities::Vehicle::Vehicle>();
    o.addComponent<Vt::GameSDK::Audio::VehicleSound>().reachedFinishAudioItem = "Horn";
    return v;
  };
  auto& truck = vehicle("Truck");
  vehicle("OtherTruck");
  auto& area = engine::SceneObject::create("FinishArea");
  auto& criteria = area.addComponent<Vt::GameSDK::Levels::FinishCriteria_Area_SpecificEntities>();
  // Lets the components start before the area reports anything.
  step(2);
  criteria.onEntityEntered(nullptr);  // not a vehicle: nothing
  EXPECT_EQ(AudioController::GetPlayingAudioObjectsCount("Horn"), 0);
  // Reports the arrival directly, with no collider overlap needed. The horn is counted without a
  // step, so it must start inside this call.
  criteria.onEntityEntered(&truck);
  EXPECT_EQ(AudioController::GetPlayingAudioObjectsCount("Horn"), 1) << "one horn, from the truck that arrived";
  auto* horn = AudioController::GetPlayingAudioObjects("Horn").front();
  EXPECT_EQ(horn->transform().parent(), &truck.transform()) << "attached to the vehicle";
}

TEST_F(EntitySoundsTest, TheEngineStartsWithTheRunAndItsPitchAndVolumeFollowTheSpeedOncePerFrame) {
  Morn::Entities::registerEntitiesTypes(app().types());
  auto& stepperObject = engine::SceneObject::create("Stepper");
  // Only its state announcements are used here (it logs that it has no state manager).
  auto& stepper = stepperObject.addComponent<Vt::GameSDK::ConsistentPhysics::PhysicsStepper>();
  step(2);
  using State = Vt::GameSDK::ConsistentPhysics::PhysicsStepper::SimulationState;
  // The engine needs both force and speed: with either at 0 nothing plays. The start sound also
  // needs an initial speed of 0, so a vehicle already moving at 2 gets only the running loop.
  const struct {
    float force, speed, initialSpeed;
    bool start, running;
  } cases[] = {{160, 3, 0, true, true}, {160, 3, 2, false, true}, {0, 3, 0, false, false}, {160, 0, 0, false, false}};
  for (const auto& c : cases) {
    auto& o = engine::SceneObject::create("Truck");
    // Kept inactive until the vehicle and sound fields are filled in, so that activation does not
    // see half-configured components.
    o.setActive(false);
    auto& v = o.addComponent<Morn::Entities::Vehicle::Vehicle>();
    v.force_ = c.force;
    v.speed_ = c.speed;
    v.initialSpeed_ = c.initialSpeed;
    auto& chassis = body("Chassis", {0, 5, 0}, false);
    v.mainBody_ = chassis.getComponent<engine::RigidBody2D>();
    auto& sound = o.addComponent<Vt::GameSDK::Audio::VehicleSound>();
    sound.startAudioItem = "Start";
    sound.runningAudioItem = "Running";
    sound.runningSoundMinPitch = 1.0f;
    sound.runningSoundMaxPitch = 2.0f;
    sound.runningSoundMinVolume = 0.5f;
    sound.runningSoundMaxVolume = 1.0f;
    o.setActive(true);
    step(2);
    // Announces the run by hand. Both counts are read without a step, so the sounds must begin
    // within the invoke.
    stepper.SimulationStateChanged.invoke(State::Started);
    EXPECT_EQ(AudioController::GetPlayingAudioObjectsCount("Start"), c.start ? 1 : 0) << c.force << " " << c.initialSpeed;
    EXPECT_EQ(AudioController::GetPlayingAudioObjectsCount("Running"), c.running ? 1 : 0) << c.force << " " << c.speed;
    if (c.running) {
      Vt::Sonbox::AudioObject* loop = sound.runningSound();
      ASSERT_NE(loop, nullptr);
      // The volume limits are fractions of this value: at rest full * 0.5 is expected, at top
      // speed full * 1.0.
      const float full = sound.maxEngineVolume();
      // The sound accepts one update per frame, so a new frame has to begin before the next
      // Updated can take effect.
      step(1);
      v.mainBody_->setVelocity({0.0f, 0.0f});
      v.Updated.invoke();
      // The wobble allowed is 5 percent of the pitch, 0.05 at pitch 1 and 0.1 at pitch 2, with
      // 1e-4 added for rounding. The volume has no wobble and gets only the rounding margin.
      EXPECT_NEAR(loop->pitch(), 1.0f, 0.05f + 1e-4f) << "at rest: the lowest pitch with its wobble";
      EXPECT_NEAR(loop->volume(), full * 0.5f, 1e-4f);
      const float atRest = loop->pitch();
      v.mainBody_->setVelocity({80.0f, 0.0f});
      v.Updated.invoke();
      // Exact equality also shows that the wobble is not drawn anew by the second call, although
      // the speed has jumped to 80.
      EXPECT_FLOAT_EQ(loop->pitch(), atRest) << "one update per frame";
      step(1);
      // Set again because the step in between has run the physics, which may have altered the
      // velocity.
      v.mainBody_->setVelocity({80.0f, 0.0f});
      v.Updated.invoke();
      EXPECT_NEAR(loop->pitch(), 2.0f, 0.1f + 1e-4f) << "from 60 units per second on: the highest";
      EXPECT_NEAR(loop->volume(), full, 1e-4f);
    }
    // The vehicle goes away before the next case, so its sound cannot answer the next Started.
    // Stopping everything then brings the shared Start and Running counts back to zero.
    engine::Lifecycle::destroyObjectNow(o);
    AudioController::StopAll(0.0f);
    step(1);
  }
}

TEST(LinkCreakSoundTest, TheMostLoadedUnbrokenLinksAreKeptInOrder) {
  using W = LinkCreakSound::Watched;
  // Ranked by absolute value: 0.9 at link 1, 0.7 at link 5, 0.5 at link 2. The 0.95 belongs to a
  // broken link, 0.2 finds no free slot, and NaN must not disturb the order.
  const float factors[] = {0.2f, -0.9f, 0.5f, 0.95f, 0.0f, 0.7f, std::nanf("")};
  const bool broken[] = {false, false, false, true, false, false, false};
  // The size of the output sets how many links are kept at most.
  std::vector<W> out(3);
  ASSERT_EQ(LinkCreakSound::mostLoaded(factors, broken, out), 3);
  EXPECT_EQ(out[0].link, 1) << "compression counts as load; a broken link does not";
  EXPECT_FLOAT_EQ(out[0].load, 0.9f);
  EXPECT_EQ(out[1].link, 5);
  EXPECT_EQ(out[2].link, 2);
  const float few[] = {0.0f, 0.3f};
  const bool none[] = {false, false};
  // A load of 0 is not kept, so only one slot is filled. The other slots still hold links from the
  // call above and must be reset to -1, or a stale link would go on being watched.
  EXPECT_EQ(LinkCreakSound::mostLoaded(few, none, out), 1);
  EXPECT_EQ(out[0].link, 1);
  EXPECT_EQ(out[1].link, -1) << "unused slots are empty";
  EXPECT_EQ(LinkCreakSound::mostLoaded({}, {}, out), 0);
}

class BindingSoundTest : public AudioFixture {};

TEST_F(BindingSoundTest, EveryChangeOfTheBindingIsHeardItsFirstValueOnlyWhenAsked) {
  item(category("Ui"), "Tick", 1, 3.0f);
  startController();
  engine::SceneObject::create("Handler").addComponent<Vt::GameSDK::Audio::AudioEventHandler_Sbx>();
  auto& o = engine::SceneObject::create("Selection");
  // Inactive until both names are set, so that the sound looks up its source by the right name on
  // activation.
  o.setActive(false);
  auto& binding = o.addComponent<Vt::Essentials::IntRootBinding>();
  binding.setInjectName("Choice");
  auto& sound = o.addComponent<Vt::GameSDK::Audio::BindingDataChangedSound>();
  sound.sourceName = "Choice";
  sound.audioId = "Tick";
  o.setActive(true);
  step(3);
  auto ticks = [] { return AudioController::GetPlayingAudioObjectsCount("Tick"); };
  // Picking up the binding while starting must not tick; a change must be what causes the first
  // sound.
  ASSERT_EQ(ticks(), 0);
  binding.setImmediate(2);
  step(1);
  EXPECT_EQ(ticks(), 1) << "a change of the bound binding";
  AudioController::StopAll(0.0f);
  step(1);
  // The handler's rule: (ignore the first value, was bound before) -> heard.
  const struct {
    // Silent only when the first value is to be ignored and nothing was bound before; the other
    // three combinations are heard.
    bool ignoreFirst, wasBound, heard;
  } cases[] = {{false, false, true}, {false, true, true}, {true, false, false}, {true, true, true}};
  for (const auto& c : cases) {
    sound.ignoreFirstTimeSet = c.ignoreFirst;
    // Ticks from earlier cases are still playing, so each case is judged by the difference.
    const int before = ticks();
    sound.onDataChanged(c.wasBound);
    EXPECT_EQ(ticks() - before, c.heard ? 1 : 0) << c.ignoreFirst << " " << c.wasBound;
  }
}

}  // namespace
}  // namespace audiotest
