// The prop object templates level scene files name, built in code under "<name>.prefab":
// "Vehicle" (a chassis on two motorised wheels with its body damage zone and fuel),
// "ExplosiveBarrel" (goes off on a hard hit, in a blast or when its fuse runs out), "Crate" (a
// destroyable prop whose drawing goes with its zone), "Cannonball" (flies from the run's start
// with the direction and speed the level gives), "Portal" (a path with a pad at each end) and
// "WarningLight" (a lamp that blinks with the run's steps).
// Also the step services a level needs to run them.
#pragma once
#include <string>
#include <vector>

namespace engine {
class SceneObject;
class TemplateRegistry;
}  // namespace engine

namespace Morn::Entities::Templates {

// Sizes shared by the templates and their tests. A vehicle's and a barrel's object position is
// the point on the ground below its middle.
struct PropDimensions {
  static constexpr float kChassisWidth = 2.2f;
  static constexpr float kChassisHeight = 0.5f;
  // A truck weighs six survivors (30 with its wheels): a real load on a bridge.
  static constexpr float kChassisMass = 24.0f;
  static constexpr float kWheelRadius = 0.35f;
  static constexpr float kWheelMass = 3.0f;
  static constexpr float kWheelOffsetX = 0.75f;
  // The chassis' centre above the ground when the suspension is at rest.
  static constexpr float kChassisAboveGround = 0.9f;
  static constexpr float kBarrelWidth = 0.6f;
  static constexpr float kBarrelHeight = 0.9f;
  static constexpr float kBarrelMass = 2.0f;
  static constexpr float kBarrelBlastRadius = 3.0f;
  static constexpr float kCrateSize = 0.7f;
  static constexpr float kCrateMass = 1.5f;
  static constexpr float kCannonballRadius = 0.3f;
  static constexpr float kCannonballMass = 10.0f;
  // A portal's path, local to its object: from the left pad over an arc to the right pad.
  static constexpr float kPortalSpan = 6.0f;
  static constexpr float kPortalArcHeight = 2.5f;
  static constexpr float kWarningLightHeight = 1.4f;
};

[[nodiscard]] std::vector<std::string> propTemplateNames();
void registerPropTemplates(engine::TemplateRegistry& templates);

// The level's prop step services under `parent`: vehicles, explosives, the timers that remove
// spent effects, the stepping of the effects' particles, and the portal mover.
void addPropServices(engine::SceneObject& parent);

}  // namespace Morn::Entities::Templates
