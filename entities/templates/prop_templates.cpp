#include "entities/templates/prop_templates.h"

#include "core/debug/cheat_menu/cheat_gui_hotkey.h"
#include "entities/vehicles/vehicle_monitors.h"

#include <cmath>
#include <memory>

#include "engine/anim/timeline.h"
#include "engine/anim/timeline_player.h"
#include "engine/core/scene_object.h"
#include "engine/loop/engine.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/joint_2d.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "engine/render/renderer.h"
#include "engine/scene/template_registry.h"
#include "entities/explosives/explosive_object.h"
#include "entities/explosives/explosive_object_damage_zone_destroyed_explode.h"
#include "entities/explosives/explosive_object_handler.h"
#include "entities/hazards/cannonball.h"
#include "entities/hazards/destroyable_object_module.h"
#include "entities/hazards/destruction_effect_spawner.h"
#include "entities/humanoid/damage/collision_sensor.h"
#include "entities/humanoid/damage/damage_zone_simple.h"
#include "entities/portals/physics_object_mover_portal.h"
#include "entities/portals/portal.h"
#include "entities/portals/spline_path.h"
#include "entities/templates/effect_templates.h"
#include "entities/templates/game_layers.h"
#include "entities/templates/prop_shapes.h"
#include "entities/timers/consistent_destroy_in_seconds.h"
#include "entities/timers/consistent_destroy_in_seconds_handler.h"
#include "entities/vehicles/axle_damage_zone.h"
#include "entities/vehicles/engine_noise_source.h"
#include "entities/vehicles/vehicle.h"
#include "entities/vehicles/vehicle_damage_zone.h"
#include "entities/vehicles/vehicles_handler.h"
#include "scenes/presentation/consistent_particle_systems.h"
#include "scenes/presentation/consistent_timeline_stepper.h"
#include "scenes/presentation/environment_settings.h"
#include "simulation/snapshots/physics/rigidbody2d_snapshot.h"

namespace Morn::Entities::Templates {

namespace {

using D = PropDimensions;
using engine::Color;
// The bridge draws at 5 and the humanoids at 6: props stand in front of the deck.
constexpr int kPropSortingOrder = 7;
constexpr const char* kExplosionEffect = "ExplosionFlash.prefab";

engine::SceneObject& child(engine::SceneObject& parent, const char* name) {
  return engine::SceneObject::createIn(engine::Engine::instance().templates().space(), name, &parent.transform());
}

// A dynamic body that a restart puts back where the run found it.
engine::RigidBody2D& simulatedBody(engine::SceneObject& o, float mass) {
  auto& b = o.addComponent<engine::RigidBody2D>();
  b.setBodyType(engine::RigidbodyType2D::Dynamic);
  b.setUseAutoMass(false);
  b.setMass(mass);
  o.addComponent<Vt::Snapshots::Rigidbody2DSnapshot>();
  return b;
}

engine::MeshRenderer& drawn(engine::SceneObject& o, std::shared_ptr<engine::Mesh> mesh, int order = kPropSortingOrder) {
  auto& r = o.addComponent<engine::MeshRenderer>();
  r.mesh = std::move(mesh);
  r.sortingOrder = order;
  return r;
}

// A small flatbed truck drawn over its chassis body (local +x is the front): a frame, the
// bed with its rails behind, the cab with its window in front, bumpers, lights and dark
// arches over the wheels.
std::shared_ptr<engine::Mesh> chassisMesh() {
  auto m = std::make_shared<engine::Mesh>();
  const Color paint{0.86f, 0.50f, 0.10f, 1}, light{0.97f, 0.68f, 0.22f, 1}, shade{0.62f, 0.34f, 0.08f, 1};
  const Color trim{0.18f, 0.17f, 0.17f, 1}, trimLight{0.32f, 0.31f, 0.30f, 1};
  const Color glass{0.42f, 0.62f, 0.74f, 1}, glassLight{0.78f, 0.90f, 0.96f, 1};
  const float w = D::kChassisWidth, h = D::kChassisHeight;
  const float axleY = D::kWheelRadius - D::kChassisAboveGround;
  // Arches behind the wheels (the wheels draw in front of the chassis).
  for (float x : {-D::kWheelOffsetX, D::kWheelOffsetX})
    Shapes::addDisc(*m, {x, axleY + 0.02f}, D::kWheelRadius + 0.09f, 18, trim, trim);
  // The frame under the body.
  Shapes::addBox(*m, {0.0f, -h * 0.5f - 0.02f}, {w - 0.1f, 0.14f}, trim, trimLight);
  // The body: the bed behind, the hood in front.
  Shapes::addBox(*m, {0.0f, 0.0f}, {w, h}, shade, paint);
  Shapes::addBox(*m, {0.0f, h * 0.5f - 0.05f}, {w, 0.1f}, light, light);
  // A stripe along the side.
  Shapes::addBox(*m, {-0.05f, -0.06f}, {w - 0.3f, 0.06f}, trim, trim);
  // The bed's rails and posts.
  const float bedL = -w * 0.5f + 0.04f, bedR = 0.12f;
  Shapes::addBox(*m, {(bedL + bedR) * 0.5f, h * 0.5f + 0.26f}, {bedR - bedL, 0.06f}, trim, trimLight);
  for (float x : {bedL + 0.03f, (bedL + bedR) * 0.5f, bedR - 0.03f})
    Shapes::addBox(*m, {x, h * 0.5f + 0.13f}, {0.05f, 0.26f}, trim, trimLight);
  // The cab.
  Shapes::addBox(*m, {0.58f, h * 0.5f + 0.32f}, {0.82f, 0.64f}, shade, paint);
  Shapes::addBox(*m, {0.58f, h * 0.5f + 0.62f}, {0.86f, 0.06f}, light, light);
  Shapes::addBox(*m, {0.70f, h * 0.5f + 0.36f}, {0.44f, 0.36f}, glass, glassLight);
  Shapes::addBox(*m, {0.36f, h * 0.5f + 0.30f}, {0.04f, 0.44f}, trim, trim);  // the door's edge
  // Bumpers and lights.
  Shapes::addBox(*m, {w * 0.5f + 0.03f, -0.12f}, {0.12f, 0.16f}, trim, trimLight);
  Shapes::addBox(*m, {-w * 0.5f - 0.03f, -0.12f}, {0.12f, 0.16f}, trim, trimLight);
  Shapes::addBox(*m, {w * 0.5f - 0.05f, 0.08f}, {0.1f, 0.14f}, {0.98f, 0.92f, 0.55f, 1}, {1.0f, 0.98f, 0.8f, 1});
  Shapes::addBox(*m, {-w * 0.5f + 0.05f, 0.08f}, {0.1f, 0.14f}, {0.75f, 0.08f, 0.06f, 1}, {0.92f, 0.2f, 0.15f, 1});
  return m;
}

std::shared_ptr<engine::Mesh> wheelMesh() {
  auto m = std::make_shared<engine::Mesh>();
  const float r = D::kWheelRadius;
  Shapes::addDisc(*m, {0.0f, 0.0f}, r, 24, {0.20f, 0.20f, 0.22f, 1}, {0.08f, 0.08f, 0.09f, 1});
  // Tread blocks round the tyre.
  for (int k = 0; k < 12; ++k) {
    const float a = 6.2831853f * static_cast<float>(k) / 12.0f;
    Shapes::addDisc(*m, {0.9f * r * std::cos(a), 0.9f * r * std::sin(a)}, 0.05f, 6, {0.05f, 0.05f, 0.06f, 1},
                    {0.05f, 0.05f, 0.06f, 1});
  }
  Shapes::addDisc(*m, {0.0f, 0.0f}, r * 0.55f, 16, {0.80f, 0.80f, 0.82f, 1}, {0.52f, 0.52f, 0.56f, 1});
  // Three spokes and the hub, so the turning wheel shows.
  for (int k = 0; k < 3; ++k) {
    const float a = 6.2831853f * static_cast<float>(k) / 3.0f;
    Shapes::addDisc(*m, {0.3f * r * std::cos(a), 0.3f * r * std::sin(a)}, 0.06f, 8, {0.35f, 0.35f, 0.38f, 1},
                    {0.35f, 0.35f, 0.38f, 1});
  }
  Shapes::addDisc(*m, {0.0f, 0.0f}, r * 0.16f, 10, {0.95f, 0.62f, 0.18f, 1}, {0.70f, 0.40f, 0.08f, 1});
  return m;
}

std::shared_ptr<engine::Mesh> barrelMesh() {
  auto m = std::make_shared<engine::Mesh>();
  const Color red{0.70f, 0.12f, 0.08f, 1}, bright{0.90f, 0.25f, 0.12f, 1}, band{0.25f, 0.2f, 0.18f, 1};
  Shapes::addBox(*m, {0.0f, 0.0f}, {D::kBarrelWidth, D::kBarrelHeight}, red, bright);
  for (float y : {-0.28f, 0.28f}) Shapes::addBox(*m, {0.0f, y}, {D::kBarrelWidth + 0.04f, 0.07f}, band, band);
  // The warning mark.
  Shapes::addBox(*m, {0.0f, 0.0f}, {0.26f, 0.26f}, {0.95f, 0.8f, 0.1f, 1}, {1.0f, 0.9f, 0.2f, 1});
  Shapes::addBox(*m, {0.0f, 0.02f}, {0.05f, 0.14f}, band, band);
  return m;
}

// A short bright flash in a cloud of smoke and debris that the explosions spawn; the timer
// service removes the flash first and the rest once it has settled.
void explosionEffectTemplate(engine::SceneObject& root) {
  auto m = std::make_shared<engine::Mesh>();
  Shapes::addDisc(*m, {0.0f, 0.0f}, D::kBarrelBlastRadius, 28, {1.0f, 0.85f, 0.3f, 0.85f}, {1.0f, 0.35f, 0.05f, 0.0f});
  Shapes::addDisc(*m, {0.0f, 0.0f}, D::kBarrelBlastRadius * 0.45f, 20, {1.0f, 1.0f, 0.85f, 1.0f},
                  {1.0f, 0.7f, 0.2f, 0.6f});
  engine::SceneObject& flash = child(root, "Flash");
  drawn(flash, m, kPropSortingOrder + 2);
  flash.addComponent<ConsistentDestroyInSeconds>().seconds = 0.5f;
  addExplosionParticles(root, D::kBarrelBlastRadius);
  makeSteppedEffect(root, 2.0f);
}

Explosives::ExplosiveObject& charge(engine::SceneObject& o, float radius, float impulse, int damage) {
  auto& e = o.addComponent<Explosives::ExplosiveObject>();
  e._explosionRadius = radius;
  e._explosionImpulse = impulse;
  e._explosionDamage = damage;
  e._explosionEffectPrefab = engine::Engine::instance().templates().get(kExplosionEffect);
  return e;
}

void vehicleTemplate(engine::SceneObject& root) {
  auto& vehicle = root.addComponent<Vehicle::Vehicle>();
  // Its speed shows in the debug menu.
  root.addComponent<Vehicle::DebugVehicleVelocityMonitor>();
  root.setTag(Vt::Essentials::CheatGui::CheatGuiHotkey::kCheatableTag);
  vehicle.speed_ = 3.0f;
  // Motor and brake torques grow with the truck's weight, so it drives and stops as before.
  vehicle.force_ = 160.0f;
  vehicle.brakeForce_ = 400.0f;
  vehicle._groundCheckRayLength = D::kChassisAboveGround + 0.1f;
  vehicle._groundedCheckLayerMask = GameLayers::ground();

  engine::SceneObject& chassis = child(root, "Chassis");
  chassis.transform().setLocalPosition({0.0f, D::kChassisAboveGround, 0.0f});
  auto& body = simulatedBody(chassis, D::kChassisMass);
  chassis.addComponent<engine::BoxCollider2D>().setSize({D::kChassisWidth, D::kChassisHeight});
  vehicle.mainBody_ = &body;
  // The flipped state turns this drawing, so a vehicle driving left faces left.
  engine::SceneObject& look = child(chassis, "Look");
  drawn(look, chassisMesh());
  vehicle._flippableChilds.push_back(&look.transform());

  // The body zone sets off the fuel when the body explodes.
  auto& zone = chassis.addComponent<Vehicle::VehicleDamageZone>();
  engine::SceneObject& fuel = child(chassis, "Fuel");
  zone.explosiveObject = &charge(fuel, 3.0f, 40.0f, 150);

  for (float side : {-D::kWheelOffsetX, D::kWheelOffsetX}) {
    engine::SceneObject& wheel = child(root, side < 0.0f ? "RearWheel" : "FrontWheel");
    wheel.transform().setLocalPosition({side, D::kWheelRadius, 0.0f});
    auto& wheelBody = simulatedBody(wheel, D::kWheelMass);
    wheel.addComponent<engine::CircleCollider2D>().setRadius(D::kWheelRadius);
    drawn(wheel, wheelMesh(), kPropSortingOrder + 1);
    // Passes the wheel's knocks on (for sounds); takes no damage.
    wheel.addComponent<Vehicle::AxleDamageZone>();
    auto& joint = chassis.addComponent<engine::WheelJoint2D>();
    joint.setConnectedBody(&wheelBody);
    joint.setAutoConfigureConnectedAnchor(false);
    joint.setAnchor({side, D::kWheelRadius - D::kChassisAboveGround});
    joint.setConnectedAnchor({0.0f, 0.0f});
    joint.setSuspension({0.7f, 8.0f, 90.0f});
  }
  // The engine noise zombies hear, when perception is part of the game.
  Vehicle::addEngineNoiseSource(root);
}

void barrelTemplate(engine::SceneObject& root) {
  engine::SceneObject& barrel = child(root, "Barrel");
  barrel.transform().setLocalPosition({0.0f, D::kBarrelHeight * 0.5f, 0.0f});
  auto& body = simulatedBody(barrel, D::kBarrelMass);
  barrel.addComponent<engine::BoxCollider2D>().setSize({D::kBarrelWidth, D::kBarrelHeight});
  engine::SceneObject& look = child(barrel, "Look");
  drawn(look, barrelMesh());
  auto& e = charge(barrel, D::kBarrelBlastRadius, 30.0f, 200);
  e._objectHierarchy = &look;
  // A hard hit or a blast destroys the zone.
  auto& zone = barrel.addComponent<Humanoid::DamageZone_Simple>();
  zone.damageThreshold = 40.0f;
  zone.rigidbody = &body;
  barrel.addComponent<Humanoid::CollisionSensor>();
  auto& wire = barrel.addComponent<Explosives::ExplosiveObjectDamageZoneDestroyedExplode>();
  wire.damageZone = &zone;
  wire.explosiveObject = &e;
}

std::shared_ptr<engine::Mesh> crateMesh() {
  auto m = std::make_shared<engine::Mesh>();
  const Color dark{0.45f, 0.30f, 0.15f, 1}, wood{0.70f, 0.50f, 0.28f, 1}, light{0.80f, 0.62f, 0.38f, 1};
  const float s = D::kCrateSize;
  Shapes::addBox(*m, {0.0f, 0.0f}, {s, s}, dark, dark);
  Shapes::addBox(*m, {0.0f, 0.0f}, {s - 0.12f, s - 0.12f}, wood, light);
  for (float y : {-0.15f, 0.15f}) Shapes::addBox(*m, {0.0f, y * s}, {s - 0.12f, 0.05f}, dark, dark);
  return m;
}

// A wooden crate whose drawing goes when one hit above its threshold (a blast, a hard knock)
// destroys its zone; the body stays, as rubble.
void crateTemplate(engine::SceneObject& root) {
  engine::SceneObject& crate = child(root, "Crate");
  crate.transform().setLocalPosition({0.0f, D::kCrateSize * 0.5f, 0.0f});
  auto& body = simulatedBody(crate, D::kCrateMass);
  crate.addComponent<engine::BoxCollider2D>().setSize({D::kCrateSize, D::kCrateSize});
  auto& zone = crate.addComponent<Humanoid::DamageZone_Simple>();
  zone.damageThreshold = 30.0f;
  zone.rigidbody = &body;
  crate.addComponent<Humanoid::CollisionSensor>();
  engine::SceneObject& visuals = child(crate, "Visuals");
  visuals.addComponent<Hazards::DestroyableObjectModule>();
  drawn(child(visuals, "Planks"), crateMesh());
  // Splinters where it bursts, flung along the blow (a knock throws them less far).
  auto& effect = visuals.addComponent<Hazards::DestructionEffectSpawner>();
  effect.prefab = engine::Engine::instance().templates().get(kCrateSplintersEffect);
  effect.impulseFactors = {{Humanoid::ADamageZone::Origin::Physics, 0.05f}, {Humanoid::ADamageZone::Origin::Manually, 0.12f}};
}

void cannonballTemplate(engine::SceneObject& root) {
  simulatedBody(root, D::kCannonballMass);
  root.addComponent<engine::CircleCollider2D>().setRadius(D::kCannonballRadius);
  root.addComponent<Hazards::Cannonball>();
  drawn(root, Shapes::disc(D::kCannonballRadius, 16, {0.35f, 0.35f, 0.38f, 1}, {0.12f, 0.12f, 0.14f, 1}));
}

void portalTemplate(engine::SceneObject& root) {
  engine::SceneObject& path = child(root, "Path");
  auto& spline = path.addComponent<Portals::SplinePath>();
  spline.points = {{0.0f, 0.0f},
                   {D::kPortalSpan * 0.25f, D::kPortalArcHeight},
                   {D::kPortalSpan * 0.75f, D::kPortalArcHeight},
                   {D::kPortalSpan, 0.0f}};
  spline.rebuild();
  auto& portal = root.addComponent<Portals::Portal>();
  portal._spline = &spline;
  portal._portalDurationSteps = 60;
  portal._useableDirections = {Directions::Direction::Up, Directions::Direction::Down};
  const Color glow{0.55f, 0.3f, 0.85f, 0.9f}, rim{0.35f, 0.15f, 0.65f, 0.2f};
  for (float x : {0.0f, D::kPortalSpan}) {
    engine::SceneObject& pad = child(root, x == 0.0f ? "Entrance" : "Exit");
    pad.transform().setLocalPosition({x, 0.6f, 0.0f});
    drawn(pad, Shapes::disc(0.6f, 20, glow, rim), 4);
  }
}

// A warning lamp on a post that blinks once a second. Its timeline follows the run's steps, so
// it blinks alike in every run, holds while the run is paused and starts over with a restart.
void warningLightTemplate(engine::SceneObject& root) {
  engine::SceneObject& post = child(root, "Post");
  post.transform().setLocalPosition({0.0f, D::kWarningLightHeight * 0.5f, 0.0f});
  drawn(post, Shapes::box({0.0f, 0.0f}, {0.08f, D::kWarningLightHeight}, {0.35f, 0.35f, 0.38f, 1}, {0.5f, 0.5f, 0.55f, 1}), 3);
  engine::SceneObject& lamp = child(root, "Lamp");
  lamp.transform().setLocalPosition({0.0f, D::kWarningLightHeight, 0.0f});
  drawn(lamp, Shapes::disc(0.16f, 16, {1.0f, 0.25f, 0.1f, 1}, {1.0f, 0.55f, 0.2f, 0.8f}), 4);
  // While lit it throws a warm light on the rock and the barrel (its range is the glow's scale).
  engine::SceneObject& glow = child(lamp, "Glow");
  glow.transform().setLocalScale({2.2f, 2.2f, 1.0f});
  auto& light = glow.addComponent<Vt::GameSDK::PointLight>();
  light.color = {1.0f, 0.45f, 0.15f, 0.32f};
  lamp.setActive(false);
  auto timeline = std::make_shared<engine::Timeline>();
  timeline->fixedDuration = 1.0;
  engine::TimelineTrack& track = timeline->addTrack("Lamp", engine::TrackKind::Activation);
  engine::TimelineClip on;
  on.start = 0.0;
  on.duration = 0.4;
  track.clips.push_back(on);
  auto& player = root.addComponent<engine::TimelinePlayer>();
  player.playOnCreate = false;
  player.wrap = engine::TimelineWrap::Loop;
  player.setTimeline(timeline);
  player.setBinding(&track, &lamp);
  root.addComponent<Vt::GameSDK::ConsistentTimelineStepper>().startStepping = true;
}

}  // namespace

std::vector<std::string> propTemplateNames() {
  return {"Vehicle.prefab", "ExplosiveBarrel.prefab", "Crate.prefab", "Cannonball.prefab", "Portal.prefab",
          "WarningLight.prefab"};
}

void registerPropTemplates(engine::TemplateRegistry& templates) {
  // First: the explosives and props of the other templates spawn them.
  registerEffectTemplates(templates);
  templates.add(kExplosionEffect, explosionEffectTemplate);
  templates.add("Vehicle.prefab", vehicleTemplate);
  templates.add("ExplosiveBarrel.prefab", barrelTemplate);
  templates.add("Crate.prefab", crateTemplate);
  templates.add("Cannonball.prefab", cannonballTemplate);
  templates.add("Portal.prefab", portalTemplate);
  templates.add("WarningLight.prefab", warningLightTemplate);
}

void addPropServices(engine::SceneObject& parent) {
  engine::SceneObject& o = engine::SceneObject::create("PropServices", &parent.transform());
  o.addComponent<Vehicle::VehiclesHandler>();
  o.addComponent<Explosives::ExplosiveObjectHandler>();
  o.addComponent<ConsistentDestroyInSecondsHandler>();
  // The particles of the effects spawned in a run follow its steps.
  o.addComponent<Vt::GameSDK::ConsistentParticleSystemsHandler>();
  o.addComponent<Portals::PhysicsObjectMover_Portal>();
}

}  // namespace Morn::Entities::Templates
