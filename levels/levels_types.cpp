/*
 * Gives the engine's type registry one add call for each type of this layer, from the instruction
 * machine through profiles, managers and widgets to the finish criteria. The function keeps no
 * state and creates none of the objects; it works only on the registry passed in. A new type needs
 * two edits here, the include of its header and an add line, since the type is named as a template
 * argument.
 */
#include "levels/levels_types.h"

#include "engine/core/type_registry.h"
#include "levels/instruction_machine/coroutine_instruction_dispatcher.h"
#include "levels/instruction_machine/handlers/audio_instruction_handlers.h"
#include "levels/instruction_machine/handlers/binding_instruction_handlers.h"
#include "levels/instruction_machine/handlers/camera_input_instruction_handlers.h"
#include "levels/instruction_machine/handlers/event_instruction_handlers.h"
#include "levels/instruction_machine/handlers/flag_instruction_handlers.h"
#include "levels/instruction_machine/handlers/flow_instruction_handlers.h"
#include "levels/instruction_machine/handlers/layer_state_instruction_handlers.h"
#include "levels/instruction_machine/handlers/lookup_binding_instruction_handlers.h"
#include "levels/instruction_machine/handlers/tactic_instruction_handlers.h"
#include "levels/instruction_machine/handlers/construction_instruction_handlers.h"
#include "levels/instruction_machine/handlers/ghost_vidade_instruction_handlers.h"
#include "levels/instruction_machine/handlers/vidade_instruction_handlers.h"
#include "levels/instruction_machine/fire_instruction_event_button.h"
#include "levels/instruction_machine/instruction_events.h"
#include "levels/instruction_machine/instruction_flags.h"
#include "levels/instruction_machine/instruction_machine_handler_csv.h"
#include "levels/instruction_machine/machine.h"
#include "levels/console/console_activities.h"
#include "levels/finish/finish_criteria_area.h"
#include "levels/finish/finish_criteria_inactive_specific_entities.h"
#include "levels/finish/finish_criteria_kill_count.h"
#include "levels/finish/level_finish_areas_setup.h"
#include "levels/finish/level_finish_handler.h"
#include "levels/finish/wait_area_finish_area.h"
#include "levels/achievements/achievement_sound_player.h"
#include "levels/achievements/achievements_manager.h"
#include "levels/hints/best_practices_manager.h"
#include "levels/hints/rating.h"
#include "levels/leaderboards/leaderboards_manager.h"
#include "levels/manager/levels_manager.h"
#include "levels/play/auto_unpause_simulation_when_paused_in_step0.h"
#include "levels/play/entity_widgets.h"
#include "levels/play/play_buttons.h"
#include "levels/play/quit_on_escape.h"
#include "levels/play/set_state_on_enable.h"
#include "levels/tutorial/ghost_vidade_handler.h"
#include "levels/tutorial/tutorial_highlight_position.h"
#include "levels/progress/levels_profile.h"
#include "levels/screens/episode_text.h"
#include "levels/screens/level_selection_components.h"
#include "levels/screens/levels_list_creator.h"
#include "levels/sequences/enter_sequence_context_on_layer_state_set.h"
#include "levels/sequences/sequence_components.h"
#include "levels/sequences/sequences_handler.h"
#include "levels/sequences/sequences_profile.h"
#include "levels/statistics/level_statistics_text.h"
#include "levels/statistics/level_statistics_threshold_reached_visibility.h"
#include "levels/statistics/level_to_int_meta_binding.h"
#include "levels/statistics/statistics_manager.h"
#include "levels/statistics/statistics_profile.h"
#include "levels/widgets/finish_criteria_bindings.h"
#include "levels/widgets/level_finish_criteria_list.h"
#include "levels/widgets/level_finish_criteria_widgets.h"
#include "levels/widgets/level_root_binding.h"
#include "levels/widgets/level_text.h"
#include "levels/widgets/level_visibilities.h"

// The registry is taken by reference and must be a live object. The calls run unconditionally and
// in the written order, and no result is checked.
void registerLevelsTypes(engine::TypeRegistry& registry) {
  using namespace Vt::GameSDK::InstructionMachine;
  using namespace Vt::GameSDK::Levels;
  // Both using directives above stay in force for the whole list, so names are written without
  // their namespace. A type name declared in both namespaces would be ambiguous here and would
  // have to be qualified.
  registry.add<Machine>();
  registry.add<CoroutineInstructionDispatcher>();
  registry.add<InstructionFlags>();
  registry.add<InstructionEvents>();
  registry.add<FireInstructionEventButton>();
  registry.add<InstructionMachineHandler_CSV>();
  // The handlers of single instructions start here and run to
  // ClearGhostVidadeCoroutineInstructionHandler. This list ties no handler to an instruction
  // keyword; a new handler needs its own line, as there is no registration by base class or by
  // group.
  registry.add<AddFlagCoroutineInstructionHandler>();
  registry.add<RemoveFlagCoroutineInstructionHandler>();
  registry.add<WaitFlagCoroutineInstructionHandler>();
  registry.add<WaitSwitchFlagCoroutineInstructionHandler>();
  registry.add<WaitEventCoroutineInstructionHandler>();
  registry.add<WaitSwitchEventCoroutineInstructionHandler>();
  registry.add<WaitCoroutineInstructionHandler>();
  registry.add<GotoCoroutineInstructionHandler>();
  registry.add<EndCoroutineInstructionHandler>();
  registry.add<SetLayerStateCoroutineInstructionHandler>();
  registry.add<WaitLayerStateSetCoroutineInstructionHandler>();
  registry.add<BoolBindingCoroutineInstructionHandler>();
  registry.add<IntBindingCoroutineInstructionHandler>();
  registry.add<StringBindingCoroutineInstructionHandler>();
  registry.add<PlaySoundCoroutineInstructionHandler>();
  registry.add<StopSoundCoroutineInstructionHandler>();
  registry.add<PlayMusicCoroutineInstructionHandler>();
  registry.add<RestoreMusicCoroutineInstructionHandler>();
  registry.add<PanCameraCoroutineInstructionHandler>();
  registry.add<RemapControllerActionMapHandlerCoroutineInstructionHandler>();
  registry.add<StringToIntBindingCoroutineInstructionHandler>();
  registry.add<CharacterBindingCoroutineInstructionHandler>();
  registry.add<WaitDecisionSelectedCoroutineInstructionHandler>();
  registry.add<WaitDecisionSlotSelectedCoroutineInstructionHandler>();
  registry.add<WaitWaypointSelectedCoroutineInstructionHandler>();
  registry.add<SelectDecisionSlotCoroutineInstructionHandler>();
  registry.add<WaitForVidadeBuiltCoroutineInstructionHandler>();
  registry.add<WaitForVidadeClearedCoroutineInstructionHandler>();
  registry.add<WaitForVidadeLinksCoroutineInstructionHandler>();
  registry.add<WaitForVidadeBreakCoroutineInstructionHandler>();
  registry.add<ShowGhostVidadeCoroutineInstructionHandler>();
  registry.add<LoadConstructionCoroutineInstructionHandler>();
  registry.add<ClearConstructionCoroutineInstructionHandler>();
  registry.add<ClearGhostVidadeCoroutineInstructionHandler>();
  // LevelsManager waits for this profile in its awakeEx and keeps the highest won level, the best
  // costs and the kills in it.
  registry.add<LevelsProfile>();
  registry.add<StatisticsProfile>();
  registry.add<StatisticsManager>();
  registry.add<LevelToIntMetaBinding>();
  registry.add<LevelStatisticsText>();
  registry.add<LevelStatisticsThresholdReachedVisibility>();
  // Registered under the name given in its ENGINE_TYPE line. Its copy constructor takes over the
  // configuration but no levels, bindings or selection, so each copy has to read the table in its
  // own awakeEx.
  registry.add<LevelsManager>();
  registry.add<LevelRootBinding>();
  registry.add<PhysicsEntitiesCounter_Text>();
  registry.add<PhysicsEntitiesCounter_ZombiesText>();
  registry.add<PhysicsEntitiesCountVisibility>();
  registry.add<HasZombiesInLevelVisibility>();
  registry.add<PhysicsEntityActiveVisibility>();
  registry.add<IPhysicsEntityRootBinding>();
  // Differs from PhysicsEntityActiveVisibility above only by the leading I. They are two separate
  // types, and each needs its own line.
  registry.add<IPhysicsEntityActiveVisibility>();
  registry.add<IPhysicsEntityToSpriteBindingBinding>();
  registry.add<PhysicsObjectMover_Linear_MovedObjectsText>();
  registry.add<LevelFinishCriteriaSpecificEntityAchievedVisibility>();
  registry.add<LevelFinishCriteriaSpecificEntityFailedVisibility>();
  // No platform condition surrounds this type or the next, so both are registered in every build,
  // and their header has to compile on each platform.
  registry.add<PS5ActivitiesHandler>();
  registry.add<PS5MainStoryActivityHandler>();
  registry.add<WaitAreaFinishArea>();
  registry.add<LevelFinishAreasSetup>();
  registry.add<BestPracticesManager>();
  registry.add<TutorialHighlightPosition>();
  registry.add<TutorialHighlightPositionFocusedObjectActiveVisibility>();
  registry.add<GhostVidadeHandler>();
  registry.add<BestPracticesNavigationButton>();
  registry.add<BestPracticesPageText>();
  registry.add<Rating>();
  registry.add<Rating_SetRatedButton>();
  registry.add<ILevelFinishCriteriaRootBinding>();
  registry.add<FinishAreaIdentifierRootBinding>();
  registry.add<LevelFinishCriteriaUIListCreator>();
  registry.add<LevelFinishCriteriaUiTargetCreator>();
  // This pair is separate from the LevelFinishCriteriaSpecificEntity pair registered further up;
  // neither line covers the other.
  registry.add<LevelFinishCriteriaAchievedVisibility>();
  registry.add<LevelFinishCriteriaFailedVisibility>();
  registry.add<LevelFinishCriteriaCountText>();
  registry.add<FinishAreaIdentifierText>();
  registry.add<LevelToConstructionProfileIdentifierBinding>();
  registry.add<LevelText>();
  registry.add<LevelFinishedVisibility>();
  registry.add<HighestSucceededLevelVisibility>();
  registry.add<LevelsListCreator>();
  registry.add<EpisodeText>();
  registry.add<SelectLevelPackageButton>();
  registry.add<SelectLevelButton>();
  registry.add<EpisodeSelectedVisibility>();
  registry.add<LevelSelectedVisibility>();
  registry.add<AchievementsManager>();
  registry.add<AchievementSoundPlayer>();
  // Takes its LevelsManager through getService in awakeEx and waits for it there, so it relies on
  // that wait and not on its place in this list.
  registry.add<LeaderboardsManager>();
  registry.add<PauseButton>();
  registry.add<ResetButton>();
  registry.add<NextButton>();
  registry.add<Quit>();
  registry.add<AutoUnpauseSimulationWhenPausedInStep0>();
  registry.add<SetStateOnEnable>();
  registry.add<SequencesProfile>();
  registry.add<SequencesHandler>();
  registry.add<EnterSequenceContextOnLayerStateSet>();
  registry.add<SequenceFinishedVisibility>();
  registry.add<StartSequenceButton>();
  registry.add<SetSequencesHandlerContextOverrideButton>();
  // Registered without any debug or build condition, like the types around it.
  registry.add<CheatStartSequence>();
  registry.add<LevelFinishHandler>();
  registry.add<FinishLevelButton>();
  registry.add<LevelFinishHandlerCanGetFinishedVisibility>();
  // Each finish criterion is registered as its own concrete type, so adding a new kind of
  // criterion means adding a line here as well as its class.
  registry.add<FinishCriteria_Area_EntitiesCount>();
  registry.add<FinishCriteria_Area_SpecificEntities>();
  registry.add<FinishCriteria_Inactive_SpecificEntities>();
  registry.add<FinishCriteria_KillCount_Enemies>();
  registry.add<FinishCriteria_KillCount_Zombies>();
}
