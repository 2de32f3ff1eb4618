// A vehicle's damage thresholds set in a level file reach its body damage zone, which decides
// with them when the engine is destroyed and when the body explodes.
#include <gtest/gtest.h>

#include <string>

#include "app/game_scenes.h"
#include "engine/scene/instantiate.h"
#include "entities/vehicles/vehicle.h"
#include "entities/vehicles/vehicle_damage_zone.h"
#include "tests/app/support/level_scene_test.h"

namespace {

using Morn::Entities::Vehicle::Vehicle;
using Morn::Entities::Vehicle::VehicleDamageZone;

class LevelVehicleFieldsTest : public app::testing::LevelSceneTest {};

TEST_F(LevelVehicleFieldsTest, ThresholdsFromTheLevelFileReachTheBodyZone) {
  app::testing::LevelSceneOptions options{.levels = {{"Playground.json", app::kPlaygroundLevel}}};
  options.patchLevel = [](std::string text) {
    const std::string speed = "\"speed\": 1.2";
    const auto at = text.find(speed);
    if (at != std::string::npos)
      text.replace(at, speed.size(), speed + ", \"damageThreshold\": 35, \"explosionDamageThreshold\": 80");
    return text;
  };
  bootToMainMenu(options);
  step(5);
  click({0, app::kMenuSandboxY});
  waitForBuildMode();
  step(2);

  auto* truck = engine::findObjectOfType<Vehicle>();
  ASSERT_NE(truck, nullptr);
  ASSERT_FLOAT_EQ(truck->damageThreshold(), 35.0f) << "the level file sets the vehicle's field";
  auto* zone = truck->sceneObject().getComponentInChildren<VehicleDamageZone>(true);
  ASSERT_NE(zone, nullptr);
  EXPECT_FLOAT_EQ(zone->damageThreshold, 35.0f);
  EXPECT_FLOAT_EQ(zone->explosionDamageThreshold, 80.0f);
}

}  // namespace
