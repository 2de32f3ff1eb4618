/*
 * Makes the tactic screen's component types known to the engine's type registry, then tells the
 * waypoint actions which input delegator class to work with. Each add call passes a type and no
 * object, so no widget is created here; the widgets resolve their bindings and services later, in
 * their own awakeEx. The closing statement goes to AWaypointAction instead of the registry and
 * names a delegator class that is also registered above it, so the two mentions have to stay in
 * step. A new widget needs both its include and its own add line.
 */
#include "tactics/widgets/tactic_widget_types.h"

#include "engine/core/type_registry.h"
#include "tactics/pivot/moveable_pivot.h"
#include "tactics/selection/aim_meta_setters.h"
#include "tactics/selection/decision_slot_bindings.h"
#include "tactics/selection/level_ammunition_remaining_text.h"
#include "tactics/selection/select_buttons.h"
#include "tactics/selection/selected_waypoint_cursor_snapper.h"
#include "tactics/selection/waypoint_root_binding.h"
#include "tactics/trajectory/trajectory_calculator.h"
#include "tactics/widgets/aim_widget_setters.h"
#include "tactics/widgets/character_decisions_slots_list_creator.h"
#include "tactics/widgets/character_render_texture_handler.h"
#include "tactics/widgets/decision_slot_widgets.h"
#include "tactics/widgets/tactic_mode_widgets.h"
#include "tactics/widgets/character_selection_list_creator.h"
#include "tactics/widgets/character_widgets.h"
#include "tactics/widgets/waypoint_selection_changed_camera_mover.h"
#include "tactics/widgets/character_data_widgets.h"
#include "tactics/widgets/character_icon_setter_ui_image.h"
#include "tactics/widgets/character_prefab_instantiator.h"
#include "tactics/widgets/character_to_sprite_binding.h"
#include "tactics/widgets/decision_slot_to_character_binding.h"
#include "tactics/widgets/select_remap_selectable_on_when_character_selected.h"
#include "tactics/widgets/selected_decision_slot_to_slot_rect_position_binding.h"
#include "tactics/widgets/character_color_setters.h"
#include "tactics/widgets/decision_invalidity_widgets.h"
#include "tactics/widgets/tactic_mode_available_interactability.h"
#include "tactics/widgets/waypoint_action_element_selection.h"
#include "tactics/widgets/waypoint_action_layout_widgets.h"
#include "tactics/widgets/waypoint_action_preview_image_setter.h"
#include "tactics/trajectory/trajectory_data_root_binding.h"
#include "tactics/trajectory/trajectory_line_renderer_feeder.h"

void registerTacticWidgetTypes(engine::TypeRegistry& registry) {
  // The first three types live in Morn::Trajectory; the rest come from Morn::Tactics.
  registry.add<Morn::Trajectory::TrajectoryDataRootBinding>();
  registry.add<Morn::Trajectory::TrajectoryCalculator>();
  registry.add<Morn::Trajectory::TrajectoryLineRendererFeeder>();
  registry.add<Morn::Tactics::MoveablePivot>();
  registry.add<Morn::Tactics::WaypointRootBinding>();
  registry.add<Morn::Tactics::SelectCharacterButton>();
  registry.add<Morn::Tactics::SelectWaypointButton>();
  registry.add<Morn::Tactics::SelectedWaypointCursorSnapper>();
  registry.add<Morn::Tactics::LevelAmmunitionRemainingText>();
  registry.add<Morn::Tactics::CharacterNameText>();
  registry.add<Morn::Tactics::CharacterMainColorSetter_UI_Image>();
  registry.add<Morn::Tactics::CharacterGenderVisibility>();
  registry.add<Morn::Tactics::CharacterSelectedVisibility>();
  registry.add<Morn::Tactics::CharacterSelectionListCreator>();
  registry.add<Morn::Tactics::CharacterRenderTextureHandler>();
  registry.add<Morn::Tactics::RenderTextureRawImage>();
  registry.add<Morn::Tactics::WaypointSelectionChangedCameraMover>();
  registry.add<Morn::Tactics::WaypointSelectedVisibility>();
  registry.add<Morn::Tactics::DecisionSlotRootBinding>();
  registry.add<Morn::Tactics::DecisionSlotRootBinding_Extended>();
  registry.add<Morn::Tactics::WaypointActionRootBinding>();
  registry.add<Morn::Tactics::DecisionSlotToWaypointActionBinding>();
  registry.add<Morn::Tactics::WaypointActionToWaypointActionInteractableBinding>();
  registry.add<Morn::Tactics::WaypointActionInteractableToShootActionBinding>();
  registry.add<Morn::Tactics::WaypointActionInteractableToThrowActionBinding>();
  registry.add<Morn::Tactics::ShootActionWaypointSlotMetaDataSetter>();
  registry.add<Morn::Tactics::ThrowActionWaypointSlotMetaDataSetter>();
  registry.add<Morn::Tactics::WaypointActionMoveablePivotDataSetter>();
  registry.add<Morn::Tactics::WaypointActionInteractableTrajectoryDataSetter>();
  registry.add<Morn::Tactics::SelectDecisionSlotButton>();
  registry.add<Morn::Tactics::SaveDecisionAndDeselectSlotButton>();
  registry.add<Morn::Tactics::RemoveDecisionAndDeselectSlotButton>();
  registry.add<Morn::Tactics::CharacterWaypointSlotAutoSelector>();
  // A copy takes over the binding name and the prefab settings only. The slot binding, the
  // handler, the prefab lookup and the slot index start afresh, with the index at -1, so a copied
  // widget resolves its own services.
  registry.add<Morn::Tactics::SlotDecisionsListCreator>();
  registry.add<Morn::Tactics::CharacterDecisionsSlotsListCreator>();
  // Its subscription flag is left out of the copy constructor as well, so a copy starts
  // unsubscribed even when its source is listening to the state manager.
  registry.add<Morn::Tactics::CriticalDecisionCharacterAndWaypointSetter>();
  registry.add<Morn::Tactics::AllCriticalDecisionsHandeledLayerButton>();
  // Depends on an action binding and a slot binding together, in that template order: the entry's
  // own action is compared with what the slot has saved.
  registry.add<Morn::Tactics::SelectedWaypointActionVisibility>();
  registry.add<Morn::Tactics::WaypointActionTypeVisibility>();
  registry.add<Morn::Tactics::SlotDecisionSavedVisibility>();
  // Both template arguments are the same binding type, so the two slots can be told apart only by
  // their position.
  registry.add<Morn::Tactics::SelectedDecisionSlotVisibility>();
  // With the default offset of 1, slot index 0 gives 1 and index 2 gives 3, which leaves 0 free to
  // mean no slot. An offset of 0 would make the first slot and a missing slot look alike.
  registry.add<Morn::Tactics::WaypointDecisionSlotToSlotIndexBinding>();
  // Needs three services: the survivor, the waypoint and the decision handler that knows the slots
  // for that pair.
  registry.add<Morn::Tactics::ShowWaypointSlotsPreviewVisibility>();
  registry.add<Morn::Tactics::DecisionSlotInvalidityRootBinding>();
  registry.add<Morn::Tactics::DecisionSlotInvalidityVisibility>();
  registry.add<Morn::Tactics::DecisionSlotInvalidityListCreator>();
  registry.add<Morn::Tactics::CharacterWaypointSlotSelectorButton>();
  registry.add<Morn::Tactics::CharacterHasWeaponAndAmmunitionVisibility>();
  registry.add<Morn::Tactics::CharacterToIPhysicsEntityBinding>();
  registry.add<Morn::Tactics::LevelAmmunitionToSpriteBinding>();
  registry.add<Morn::Tactics::TacticModeAvailableInteractability>();
  // This selector puts the slot's action into the cursor's selection, and the delegator on the
  // next line serves that action while it is selected.
  registry.add<Morn::Tactics::WaypointActionDataElementSelector>();
  // Replacing this class also means changing the typeid at the end of the function.
  registry.add<Morn::Tactics::WaypointActionInputDelegator_Remap>();
  // Works on the rectangle of its own scene object and measures against a separately assigned row
  // rectangle, so both must exist before the bar is resized.
  registry.add<Morn::Tactics::WaypointActionsTimeProgressRectTransformer>();
  registry.add<Morn::Tactics::WaypointActionUIPositioner>();
  registry.add<Morn::Tactics::WaypointActionPreviewImageSetter>();
  registry.add<Morn::Tactics::CharacterMainColorSetter_Sprite>();
  registry.add<Morn::Tactics::CharacterMainColorSetter_MaterialTintColor>();
  registry.add<Morn::Tactics::SelectedCharacterHighlightMaterialPropertySetter>();
  registry.add<Morn::Tactics::CharacterToSpriteBinding>();
  registry.add<Morn::Tactics::CharacterIconSetter_UI_Image>();
  registry.add<Morn::Tactics::CharacterPrefabInstantiator>();
  registry.add<Morn::Tactics::DecisionSlotToCharacterBinding>();
  registry.add<Morn::Tactics::SelectedDecisionSlotToSlotRectPositionBinding>();
  registry.add<Morn::Tactics::SelectRemapSelectableOnWhenCharacterSelected>();
  // Waypoint actions selected in the tactic mode are handled by this delegator.
  Morn::Tactics::AWaypointAction::setInputDelegatorType(typeid(Morn::Tactics::WaypointActionInputDelegator_Remap));
}
