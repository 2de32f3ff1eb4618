// A vehicle made from the level template carries its engine noise once perception is part of the
// game: a zombie's ears hear it drive up, and a destroyed engine falls silent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/loop/engine.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/template_registry.h"
#include "entities/templates/prop_templates.h"
#include "entities/vehicles/vehicle.h"
#include "tactics/stimulus/stimulus_listener.h"
#include "tactics/stimulus/stimulus_system.h"
#include "tactics/stimulus/vehicle_engine_noise.h"
#include "tactics/tactics_types.h"
#include "tactics/templates/tactics_templates.h"
#include "tests/entities/support/level_props_test.h"

namespace {

using namespace Morn::StimulusSystem;
namespace E = Morn::Entities;

class VehicleEngineNoiseTest : public enttest::LevelPropsTest {
 protected:
  void SetUp() override {
    LevelPropsTest::SetUp();
    registerTacticsTypes(app().types());
    E::Templates::registerPropTemplates(app().engine().templates());
    Morn::Tactics::registerTacticsTemplates(app().engine().templates());
  }
  void TearDown() override {
    // The builder is set through a static function and would outlast this test, so it is cleared
    // before the level is torn down.
    E::Vehicle::setEngineNoiseSourceBuilder(nullptr);
    LevelPropsTest::TearDown();
  }
  // Looks through the audio groups of every kind, so the result does not depend on which kind the
  // noise was given.
  static bool registered(const StimulusSystem& system, const AStimulusSource* source) {
    for (const auto& kind : system.sources(StimulusType::Audio))
      if (std::find(kind.items.begin(), kind.items.end(), source) != kind.items.end()) return true;
    return false;
  }
};

TEST_F(VehicleEngineNoiseTest, AZombieHearsADrivingVehicleUntilItsEngineIsDestroyed) {
  makeEntityLevel();
  E::Templates::addPropServices(services()->sceneObject());
  auto& system = engine::SceneObject::create("Stimuli", services()).addComponent<StimulusSystem>();
  step(2);
  drain();
  box({0.0f, -0.5f}, {80.0f, 1.0f}, engine::RigidbodyType2D::Static, "Floor");

  engine::SceneObject& ears = engine::SceneObject::create("ZombieEars", levelParent());
  // The ears stay inactive until they have a position and a kind to listen for, since they
  // register on becoming active.
  ears.setActive(false);
  ears.transform().setPosition({0.0f, 1.0f, 0.0f});
  auto& listener = ears.addComponent<AudioStimulusListener>();
  listener._observedSources = {StimulusSource::Human};
  ears.setActive(true);

  engine::SceneObject& holder = engine::SceneObject::create("Vehicle holder", levelParent());
  // An inactive parent keeps the new vehicle from waking at the template's position; it is moved
  // first and wakes when the holder is activated.
  holder.setActive(false);
  engine::InstantiateOptions o;
  o.parent = &holder.transform();
  engine::SceneObject* made = engine::instantiate("Vehicle.prefab", o);
  ASSERT_NE(made, nullptr);
  // The start lies 4 units outside the hearing radius from the ears at x = 0, whatever the radius
  // is, so the vehicle has to drive before it can be heard.
  made->transform().setPosition({-4.0f - VehicleEngineNoise::kRadius, 0.0f, 0.0f});
  holder.setActive(true);
  step(2);
  drain();
  auto* vehicle = made->getComponent<E::Vehicle::Vehicle>();
  // The search includes inactive children, so a noise that is present but switched off would be
  // found here and fail at the registration check instead.
  auto* noise = made->getComponentInChildren<VehicleEngineNoise>(true);
  ASSERT_NE(noise, nullptr) << "the template carries the noise";
  EXPECT_FALSE(log().contains("Vehicle has no AudioStimulus_Source"));
  EXPECT_TRUE(registered(system, noise)) << "a running engine is heard";

  run();
  // Five steps are too few for the vehicle to cover the 4 units that separate it from the radius.
  steps(5);
  EXPECT_EQ(listener.targetSource(), nullptr) << "too far to be heard yet";
  int heardAfter = -1;
  // One step at a time, so that the loop stops at the first step in which the noise is the target.
  // The index stays -1 if that does not happen within 400 steps.
  for (int i = 0; i < 400 && heardAfter < 0; ++i) {
    steps(1);
    if (listener.targetSource() == noise) heardAfter = i;
  }
  ASSERT_GE(heardAfter, 0) << "the zombie hears the vehicle drive up";
  // Because the loop stopped at the first hearing, the vehicle should be near the edge of the
  // radius. Half a unit is allowed as slack, and the height is left out of the comparison.
  EXPECT_LT(std::abs(noise->position().x - ears.transform().position().x), VehicleEngineNoise::kRadius + 0.5f);

  vehicle->setIsEngineDestroyed(true);
  // No step is run in between: the noise must leave the system within the call that destroys the
  // engine.
  EXPECT_FALSE(registered(system, noise)) << "a destroyed engine makes no noise";
}

}  // namespace
