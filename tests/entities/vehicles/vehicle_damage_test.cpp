// Vehicle damage through the shared damage-zone contract: the body zone dents its meshes around
// a hit (red channel by falloff over the radius, never past 1) and a restart brings the recorded
// colours back; a blast reaches the body and the wheel zones once each; wheel zones pass impulses
// on (pushing only for game-made ones) and ignore damage; the debug monitors read what happened.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/renderer.h"
#include "entities/explosives/explosive_object.h"
#include "entities/explosives/explosive_object_handler.h"
#include "entities/vehicles/axle_damage_zone.h"
#include "entities/vehicles/debug_vehicle_monitors_handler.h"
#include "entities/vehicles/vehicle_damage_zone.h"
#include "entities/vehicles/vehicle_monitors.h"
#include "entities/vehicles/vehicles_handler.h"
#include "tests/entities/support/level_props_test.h"
#include "tests/entities/support/vehicle_rig.h"

namespace enttest {
namespace {

using namespace Morn::Entities::Vehicle;
using Morn::Entities::Humanoid::ADamageZone;

// Sets up a vehicle on flat ground and, apart from its wheels, a panel with its own damage zone,
// whose four vertices lie at known distances from the hit point.
class VehicleDamageTest : public LevelPropsTest {
 protected:
  void SetUp() override {
    LevelPropsTest::SetUp();
    app().types().add<TestEngineNoise>();
    makeEntityLevel();
    service<VehiclesHandler>("Vehicles");
    box({0.0f, -0.5f}, {400.0f, 1.0f}, engine::RigidbodyType2D::Static, "Ground");
    // The threshold of 1000 lies above the hits used here, so dents can be tested without losing
    // the engine.
    rig = makeVehicle(levelParent(), {0.0f, 0.0f}, {.damageThreshold = 1000.0f});
    // A body panel above the chassis with its own zone and one mesh of four vertices at 0, 0.5,
    // 1 and 1.5 to the right of (0, 3).
    engine::SceneObject& panel = engine::SceneObject::create("Panel", &rig.vehicle->sceneObject().transform());
    // The zone takes its own copy of the mesh when it starts, so the mesh list has to be filled in
    // before the panel is activated.
    panel.setActive(false);
    panel.transform().setPosition({0.0f, 3.0f, 0.0f});
    auto& body = panel.addComponent<engine::RigidBody2D>();
    // A kinematic body is not pulled down by gravity, so the panel does not drop away from the hit
    // point at (0, 3).
    body.setBodyType(engine::RigidbodyType2D::Kinematic);
    panel.addComponent<engine::BoxCollider2D>().setSize({0.4f, 0.4f});
    engine::SceneObject& shape = engine::SceneObject::create("Shape", &panel.transform());
    auto& renderer = shape.addComponent<engine::MeshRenderer>();
    templateMesh = std::make_shared<engine::Mesh>();
    templateMesh->vertices = {{0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {1.5f, 0.0f, 0.0f}};
    templateMesh->triangles = {0, 1, 2, 1, 2, 3};
    renderer.mesh = templateMesh;
    zone = &panel.addComponent<VehicleDamageZone>();
    zone->damageRadius = 1.0f;
    zone->maximumMeshDamage = 100.0f;
    // The falloff runs from 1 at the hit to 0.5 at the radius. A hit adds damage / 100 times the
    // falloff: for 40 that is 0.4 at distance 0, 0.4 x 0.75 = 0.3 at 0.5, and 0.4 x 0.5 = 0.2 at
    // 1.
    zone->damageFalloff = engine::AnimationCurve::linear(0.0f, 1.0f, 1.0f, 0.5f);
    VehicleDamageZoneMesh m;
    m.meshFilter = &renderer;
    zone->vehicleDamageZoneMeshes = {m};
    panel.setActive(true);
    step(2);
    drain();
  }
  // The red channel of each vertex in mesh order, read from the zone's own list; it carries the
  // damage.
  std::vector<float> reds() const {
    std::vector<float> out;
    for (const engine::Color& c : zone->colors()) out.push_back(c.r);
    return out;
  }
  VehicleRig rig;
  VehicleDamageZone* zone = nullptr;
  std::shared_ptr<engine::Mesh> templateMesh;
};

TEST_F(VehicleDamageTest, HitsDentTheMeshByFalloffAndARestartBringsTheRecordedColoursBack) {
  // A reference, not a copy, so the checks further down see the mesh as it is after each hit and
  // after the restart.
  const VehicleDamageZoneMesh& m = zone->vehicleDamageZoneMeshes[0];
  ASSERT_NE(m.mesh, nullptr);
  EXPECT_NE(m.mesh, templateMesh) << "the zone dents its own instance";
  ASSERT_EQ(m.mesh->colors.size(), 4u);
  // The template has no colours, so these come from the zone, which fills one per vertex before
  // the first hit.
  EXPECT_EQ(m.mesh->colors[0].g, 1.0f);
  EXPECT_EQ(m.mesh->colors[0].a, 0.0f);
  run();
  steps(1);
  zone->applyDamage({{0.0f, 3.0f}, {1.0f, 0.0f}, 40.0f, ADamageZone::Origin::Manually, ADamageZone::Type::Direct});
  const std::vector<float> once = reds();
  ASSERT_EQ(once.size(), 4u);
  EXPECT_NEAR(once[0], 0.4f, 1e-5f);
  EXPECT_NEAR(once[1], 0.3f, 1e-5f);
  EXPECT_NEAR(once[2], 0.2f, 1e-5f) << "exactly at the radius: the falloff at 1";
  EXPECT_EQ(once[3], 0.0f) << "outside the radius";
  EXPECT_EQ(m.mesh->colors[1].r, once[1]) << "written into the mesh";
  EXPECT_TRUE(templateMesh->colors.empty()) << "the template's mesh is untouched";
  // 500 / 100 would add 5 to the 0.4 already there, so the channel is capped at 1. The accumulated
  // damage is not capped and counts the full 40 + 500 = 540.
  zone->applyDamage({{0.0f, 3.0f}, {1.0f, 0.0f}, 500.0f, ADamageZone::Origin::Manually, ADamageZone::Type::Direct});
  EXPECT_EQ(reds()[0], 1.0f) << "never past fully damaged";
  EXPECT_FLOAT_EQ(zone->accumulatedDamage(), 540.0f);
  EXPECT_FALSE(rig.vehicle->isEngineDestroyed()) << "no single hit reached 1000";

  // The restart must undo both records of the damage, the zone's list and the copy written into
  // the mesh, along with the accumulated sum.
  restart();
  EXPECT_EQ(reds(), (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f})) << "the colours recorded at the first start";
  EXPECT_EQ(m.mesh->colors[0].r, 0.0f);
  EXPECT_FLOAT_EQ(zone->accumulatedDamage(), 0.0f);
}

TEST_F(VehicleDamageTest, WheelZonesPassImpulsesOnAndABlastReachesEveryZoneOnce) {
  service<Morn::Entities::Explosives::ExplosiveObjectHandler>("Explosives");
  auto& monitors = service<DebugVehicleMonitorsHandler>("Monitors");
  EXPECT_EQ(monitors.order(), 75);
  std::vector<AxleDamageZone*> axles;
  std::vector<DebugAxleMonitor*> axleMonitors;
  for (const Axle& a : rig.vehicle->axles()) {
    engine::SceneObject& wheel = a.rigidbody()->sceneObject();
    // The wheel is inactive while the zone and its monitor are added, so both start together when
    // it is activated again.
    wheel.setActive(false);
    axles.push_back(&wheel.addComponent<AxleDamageZone>());
    axleMonitors.push_back(&wheel.addComponent<DebugAxleMonitor>());
    wheel.setActive(true);
  }
  auto& velocity = rig.vehicle->sceneObject().addComponent<DebugVehicleVelocityMonitor>();
  ASSERT_EQ(axles.size(), 2u);
  std::vector<float> heard;
  // Listens to the first wheel only; the second wheel is checked through its monitor's count.
  axles[0]->ImpulseApplied.add([&](float impulse, engine::Vec2) { heard.push_back(impulse); });
  run();
  // Without gravity the wheel gets no vertical speed from falling, so a change in y can come from
  // the impulse alone.
  world().setGravity({0.0f, 0.0f});
  steps(2);
  engine::RigidBody2D* wheel = axles[0]->getRigidbody({});
  ASSERT_NE(wheel, nullptr);

  const engine::Vec2 v0 = wheel->velocity();
  // The origin decides whether the wheel is pushed. An impulse of origin Physics is only reported,
  // while the Manually one that follows is also applied to the body. Listeners and monitor get
  // both, hence two entries of 3.
  axles[0]->applyImpulse({wheel->position(), {0.0f, 1.0f}, 3.0f, ADamageZone::Origin::Physics, ADamageZone::Type::Direct, nullptr});
  EXPECT_EQ(wheel->velocity().y, v0.y) << "a collision's impulse moves nothing";
  axles[0]->applyImpulse({wheel->position(), {0.0f, 1.0f}, 3.0f, ADamageZone::Origin::Manually, ADamageZone::Type::Direct, nullptr});
  EXPECT_GT(wheel->velocity().y, v0.y) << "a game-made one pushes the wheel";
  EXPECT_EQ(heard, (std::vector<float>{3.0f, 3.0f}));
  // Neither huge damage nor critical damage may kill a wheel zone, and its threshold of 0 is
  // therefore not a limit that damage can cross.
  axles[0]->applyDamage({{0.0f, 0.0f}, {1.0f, 0.0f}, 1e9f, ADamageZone::Origin::Manually, ADamageZone::Type::Direct});
  axles[0]->applyCriticalDamage({}, ADamageZone::Origin::Manually, ADamageZone::Type::Direct);
  EXPECT_TRUE(axles[0]->alive()) << "a wheel zone ignores damage";
  EXPECT_EQ(axles[0]->getDamageThreshold({}, ADamageZone::Type::Direct), 0.0f);
  EXPECT_EQ(axleMonitors[0]->impulseCount(), 2);
  EXPECT_FLOAT_EQ(axleMonitors[0]->lastImpulse(), 3.0f);

  // A blast under the vehicle: one impulse per wheel zone, one damage on the panel's zone.
  engine::SceneObject& bomb = engine::SceneObject::create("Bomb", levelParent());
  bomb.setActive(false);
  // At (0, 1.5) the bomb is 1.5 below the panel at (0, 3) and so well inside its blast radius of
  // 3.
  bomb.transform().setPosition({0.0f, 1.5f, 0.0f});
  auto& e = bomb.addComponent<Morn::Entities::Explosives::ExplosiveObject>();
  e._explosionRadius = 3.0f;
  e._explosionImpulse = 2.0f;
  e._explosionDamage = 100;
  bomb.setActive(true);
  // Drops the two impulses sent by hand, so that the size checked below counts the blast alone.
  heard.clear();
  e.explodeExternal();
  steps(1);
  EXPECT_EQ(heard.size(), 1u) << "one impact for the wheel's zone";
  // This wheel received no impulse by hand, so its count of 1 is the blast.
  EXPECT_EQ(axleMonitors[1]->impulseCount(), 1);
  EXPECT_GT(zone->accumulatedDamage(), 0.0f) << "the body zone took the blast's damage";
  EXPECT_GT(reds()[0], 0.0f) << "and dented its mesh";
  // The monitors counted impulses all the same, so they work without being in the handler's list.
  EXPECT_TRUE(monitors.monitors().empty()) << "nothing registers a monitor";
  EXPECT_GT(std::fabs(velocity.forwardSpeed()), 0.0f) << "the blast moved the chassis";
}

}  // namespace
}  // namespace enttest
