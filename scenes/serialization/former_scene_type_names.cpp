/*
 * Translates component type names between the form in older level files and the current one, using
 * a fixed table searched from start to end in either direction.
 */
#include "scenes/serialization/former_scene_type_names.h"

#include <array>
#include <utility>

namespace Vt::Serializer::FormerSceneTypeNames {

namespace {

// The array length applies to every row. If it grows for a type with two former names, rows with
// one get an empty second name, which formerNames would return and an empty query would match.
struct Rename {
  std::string_view current;
  std::array<std::string_view, 1> former;
};

// Each type once, with the names earlier compilers wrote for it.
constexpr std::array<Rename, 18> kRenames{{
    {"SetBuildableElementsOverrideOnSceneLoad", {"Vt.VavaveReriRIZ.SetBuildableElementsOverrideOnSceneLoad"}},
    {"TimelineStepperEventHandler", {"Morn.TimelineStepperEventHandler"}},
    {"HumanoidVisualization", {"Morn.Entities.Visuals.HumanoidVisualization"}},
    {"LevelAmmunitionConfig", {"Morn.Tactics.LevelAmmunitionConfig"}},
    {"Cannonball", {"Morn.Entities.Cannonball"}},
    {"Portal", {"Morn.Entities.Portal"}},
    {"DeathZone", {"Morn.Tactics.DeathZone"}},
    {"Morn.TacticalMode.APhysicsEntityIntersectionArea", {"Morn.Tactics.APhysicsEntityIntersectionArea"}},
    {"Morn.TacticalMode.Waypoint", {"Morn.Tactics.Waypoint"}},
    {"Morn.TacticalMode.WaitArea", {"Morn.Tactics.WaitArea"}},
    {"Morn.TacticalMode.AWaypointAction", {"Morn.Tactics.AWaypointAction"}},
    {"Morn.TacticalMode.AWaypointActionInteractable", {"Morn.Tactics.AWaypointActionInteractable"}},
    {"Morn.TacticalMode.WaypointActionDirection", {"Morn.Tactics.WaypointActionDirection"}},
    {"Morn.TacticalMode.WaypointActionInteractable_Operate", {"Morn.Tactics.WaypointActionInteractable_Operate"}},
    {"Morn.TacticalMode.WaypointActionInteractable_Shoot", {"Morn.Tactics.WaypointActionInteractable_Shoot"}},
    {"Morn.TacticalMode.WaypointActionInteractable_Throw", {"Morn.Tactics.WaypointActionInteractable_Throw"}},
    {"Morn.Entities.Explosives.ExplosiveObject", {"Morn.Entities.ExplosiveObject"}},
    {"Morn.Entities.Damage.DamageZone_Simple", {"Morn.Entities.Humanoid.DamageZone_Simple"}},
}};

}  // namespace

// Matches the full name exactly. "Morn.Tactics.Waypoint" gives "Morn.TacticalMode.Waypoint", but
// the current name "Portal" gives an empty result, so callers try the name as it stands first.
std::string_view currentName(std::string_view formerName) {
  for (const Rename& r : kRenames)
    for (std::string_view f : r.former)
      if (f == formerName) return r.current;
  return {};
}

std::span<const std::string_view> formerNames(std::string_view currentName) {
  // The row must be taken by reference: the returned span points into kRenames, and a copied row
  // would be gone on return.
  for (const Rename& r : kRenames)
    if (r.current == currentName) return r.former;
  return {};
}

}  // namespace Vt::Serializer::FormerSceneTypeNames
