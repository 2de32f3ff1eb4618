/*
 * Makes the tactics layer known to the engine in two passes: first the static scene member
 * registration of selected classes, then one registry entry per type. registerTacticsTypes is the
 * entry point for both and runs the passes in that order. The lists are kept by hand, so a new
 * type takes part only once it has been added here.
 */
#include "tactics/tactics_types.h"

#include "engine/core/type_registry.h"
#include "tactics/actions/waypoint_action_direction.h"
#include "tactics/actions/waypoint_action_operate.h"
#include "tactics/actions/waypoint_action_shoot.h"
#include "tactics/actions/waypoint_action_throw.h"
#include "tactics/ammunition/level_ammunition_binding.h"
#include "tactics/ammunition/level_ammunition_config.h"
#include "tactics/ammunition/level_ammunition_handler.h"
#include "tactics/areas/death_zone.h"
#include "tactics/areas/wait_area.h"
#include "tactics/areas/waypoint.h"
#include "tactics/characters/all_characters_lookup.h"
#include "tactics/characters/character_registry.h"
#include "tactics/characters/character_root_binding.h"
#include "tactics/characters/survivor_character.h"
#include "tactics/decisions/decision_handler.h"
#include "tactics/decisions/decision_invalidity_dictionary_binding.h"
#include "tactics/events/events_manager.h"
#include "tactics/events/timeline_stepper_event_handler.h"
#include "tactics/stimulus/audio_stimulus_source.h"
#include "tactics/stimulus/vehicle_engine_noise.h"
#include "tactics/stimulus/audio_stimulus_spawner_impact.h"
#include "tactics/stimulus/stimulus_agent.h"
#include "tactics/stimulus/stimulus_agent_handler.h"
#include "tactics/stimulus/humanoid_stimulus_adapter.h"
#include "tactics/stimulus/stimulus_listener.h"
#include "tactics/stimulus/stimulus_system.h"
#include "tactics/stimulus/visual_stimulus_source.h"
#include "tactics/widgets/tactic_widget_types.h"

// Covers only the classes that offer registerSceneMembers and are listed here. Waypoint appears in
// both lists, while LevelAmmunitionHandler, for example, appears only among the registry entries.
void registerTacticsSceneMembers() {
  Morn::Tactics::LevelAmmunitionConfig::registerSceneMembers();
  Morn::Tactics::APhysicsEntityIntersectionArea::registerSceneMembers();
  Morn::Tactics::Waypoint::registerSceneMembers();
  Morn::Tactics::WaitArea::registerSceneMembers();
  Morn::TimelineStepperEventHandler::registerSceneMembers();
  Morn::Tactics::DeathZone::registerSceneMembers();
  Morn::Tactics::AWaypointAction::registerSceneMembers();
  Morn::Tactics::WaypointActionDirection::registerSceneMembers();
  Morn::Tactics::WaypointActionInteractable_Operate::registerSceneMembers();
  Morn::Tactics::WaypointActionInteractable_Throw::registerSceneMembers();
  Morn::Tactics::WaypointActionInteractable_Shoot::registerSceneMembers();
}

void registerTacticsTypes(engine::TypeRegistry& registry) {
  // Comes first so that the scene members are in place before any type of this layer is added to
  // the registry.
  registerTacticsSceneMembers();
  using namespace Morn::StimulusSystem;
  registry.add<Morn::EventsManager>();
  registry.add<Morn::TimelineStepperEventHandler>();
  // The widget types keep their own list and add themselves to the same registry.
  registerTacticWidgetTypes(registry);
  registry.add<Morn::Tactics::CharacterRootBinding>();
  registry.add<Morn::Tactics::CharacterRegistry>();
  registry.add<Morn::Tactics::AllCharactersLookup>();
  registry.add<Morn::Tactics::SurvivorCharacter>();
  registry.add<Morn::Tactics::APhysicsEntityIntersectionArea>();
  registry.add<Morn::Tactics::Waypoint>();
  registry.add<Morn::Tactics::WaitArea>();
  registry.add<Morn::Tactics::DeathZone>();
  registry.add<Morn::Tactics::LevelAmmunitionHandler>();
  registry.add<Morn::Tactics::LevelAmmunitionConfig>();
  registry.add<Morn::Tactics::LevelAmmunitionBinding>();
  registry.add<Morn::Tactics::AWaypointAction>();
  registry.add<Morn::Tactics::WaypointActionDirection>();
  registry.add<Morn::Tactics::AWaypointActionInteractable>();
  registry.add<Morn::Tactics::WaypointActionInteractable_Operate>();
  registry.add<Morn::Tactics::WaypointActionInteractable_Throw>();
  registry.add<Morn::Tactics::WaypointActionInteractable_Shoot>();
  registry.add<Morn::Tactics::DecisionHandler>();
  registry.add<Morn::Tactics::DecisionInvalidityDictionaryBinding>();
  // The using directive opens Morn::StimulusSystem but not Morn, so the bare name here means the
  // class and not the namespace of the same name.
  registry.add<StimulusSystem>();
  registry.add<StimulusAgentHandler>();
  registry.add<StimulusAgent>();
  registry.add<HumanoidStimulusAdapter>();
  registry.add<AudioStimulus_Source>();
  // Names AudioStimulus_Source as its base in ENGINE_TYPE, and that base is added just before it.
  registry.add<VehicleEngineNoise>();
  registry.add<VisualStimulus_Source>();
  // Only the audio and visual listeners are added; their common base AStimulusListener has no
  // entry in this list.
  registry.add<AudioStimulusListener>();
  registry.add<VisualStimulusListener>();
  registry.add<AudioStimulusSpawner_Impact>();
}
