/*
 * Gathers the bridge construction's component types in one registration function, which also makes
 * sure that the tag for forbidden building areas exists.
 */
#include "vidade/mover/vidade_construction_element_mover.h"
#include "vidade/vidade_types.h"

#include "engine/core/tags_layers.h"
#include "engine/core/type_registry.h"
#include "vidade/budget/construction_budget_handler.h"
#include "vidade/builder/vidade_builder.h"
#include "vidade/builder/vidade_link_validation.h"
#include "vidade/budget/fixed_budget_provider.h"
#include "vidade/catalog/construction_element_list_creator.h"
#include "vidade/catalog/construction_element_registry.h"
#include "vidade/catalog/construction_element_widgets.h"
#include "vidade/catalog/construction_elements_availability_handler.h"
#include "vidade/catalog/selected_construction_element_config_null_selector.h"
#include "vidade/configs/config_vavave_reri_riz.h"
#include "vidade/configs/vidade_link_element_config_binding.h"
#include "vidade/configs/vidade_link_visibilities.h"
#include "vidade/coupling/vidade_collider_forces_handlers.h"
#include "vidade/coupling/vidade_physics_solver_manager.h"
#include "vidade/elements/vidade_joint.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/handlers/vidade_joint_handler.h"
#include "vidade/handlers/vidade_link_handler.h"
#include "vidade/history/change_history_service.h"
#include "vidade/history/undo_redo_buttons.h"
#include "vidade/input/cursor_position_manipulator_y_offset_touch.h"
#include "vidade/input/joint_input_delegator_remap.h"
#include "vidade/input/link_building_input_delegator_remap.h"
#include "vidade/input/link_input_delegator_remap.h"
#include "vidade/input/selectable_element_to_vidade_element_bindings.h"
#include "vidade/input/vidade_element_cursor_snappers.h"
#include "vidade/registries/vidade_joint_reach_handler.h"
#include "vidade/visuals/vidade_bridge_renderer.h"
#include "vidade/visuals/auto_strut_preview_handler.h"
#include "vidade/visuals/strut_preview_line_renderer_feeder.h"
#include "vidade/visuals/vidade_joint_root_binding.h"
#include "vidade/visuals/vidade_link_color_handler.h"
#include "vidade/visuals/vidade_link_dissolver.h"
#include "vidade/visuals/vidade_link_dissolver_material_property.h"

// The tag is added only when absent, so one that is already defined is left alone. A new component
// type needs its header included above and its own line below. The using directive is local to
// this function, so the project's names do not spill into the global namespace, where the function
// itself lives.
void registerVidadeTypes(engine::TypeRegistry& registry) {
  using namespace Vt::VavaveReriRIZ;
  // Level objects carrying this tag mark areas no link may cross.
  if (!engine::Tags::exists(VidadeLinkValidation::kDisallowBuildingTag)) engine::Tags::add(VidadeLinkValidation::kDisallowBuildingTag);
  registry.add<Config_VavaveReriRIZ>();
  registry.add<ConstructionBudgetHandler>();
  registry.add<FixedBudgetProvider>();
  registry.add<VidadeConstructionElement>();
  registry.add<VidadeJoint>();
  registry.add<VidadeLinkComponent>();
  registry.add<VidadeLinkElementConfigBinding>();
  registry.add<VidadeLinkBrokenVisibility>();
  registry.add<VidadeLinkValidVisibility>();
  // The reach data is static and can be read without an instance, but change notices go out only
  // through one, so previews that follow the reach depend on this component being present in the
  // scene.
  registry.add<VidadeJointReachHandler>();
  registry.add<VidadeBuilder>();
  registry.add<ConstructionElementRegistry>();
  registry.add<ConstructionElementConfigRootBinding>();
  registry.add<ConstructionElementListCreator>();
  registry.add<SelectConstructionElementConfig>();
  registry.add<ConstructionElementSelectedVisibility>();
  registry.add<ConstructionElementDisplayNameText>();
  // The leading colons pick the type in the global namespace, unlike its neighbours, which are
  // found through the using directive.
  registry.add<::ConstructionElementConfigToSpriteBinding>();
  registry.add<ConstructionElementsAvailabilityHandler>();
  registry.add<SelectedConstructionElementConfigNullSelector>();
  registry.add<VidadeJointHandler>();
  registry.add<VidadeLinkHandler>();
  registry.add<PlayerInput::Remap::VidadeElementInputDelegator_Remap>();
  registry.add<PlayerInput::Remap::JointInputDelegator_Remap>();
  registry.add<PlayerInput::Remap::LinkInputDelegator_Remap>();
  registry.add<PlayerInput::Remap::LinkBuildingInputDelegator_Remap>();
  registry.add<Cursor::AVidadeElementCursorSnapper>();
  registry.add<Cursor::VidadeJointCursorSnapper>();
  registry.add<Cursor::VidadeLinkCursorSnapper>();
  registry.add<Cursor::CursorPositionManipulator_YOffsetTouch>();
  registry.add<ISelectableElementToVidadeJointBinding>();
  registry.add<ISelectableElementToVidadeLinkBinding>();
  registry.add<VidadePhysicsSolverManager>();
  registry.add<VidadeJointColliderForcesHandler>();
  registry.add<VidadeLinkColliderForcesHandler>();
  // The undo types live in a sibling namespace that the using directive does not open, hence the
  // full qualification on these four lines.
  registry.add<Vt::Undo::ChangeHistoryService>();
  registry.add<Vt::Undo::UndoButton>();
  registry.add<Vt::Undo::RedoButton>();
  registry.add<Vt::Undo::UndoRedoInteractable>();
  registry.add<VidadeBridgeRenderer>();
  registry.add<VidadeLinkDissolver>();
  registry.add<VidadeLinkDissolveService>();
  registry.add<VidadeLinkDissolverMaterialProperty>();
  registry.add<VidadeLinkColorHandler>();
  // This type and the two after it work together: the handler instantiates previews, sets the
  // joints on their root bindings and asks each preview's line feeder to refresh. It finds both by
  // component type on the preview objects.
  registry.add<AutoStrutPreviewHandler>();
  registry.add<StrutPreviewLineRendererFeeder>();
  registry.add<VidadeJointRootBinding>();
  // A copy of the mover takes over the three event ids and the snap radius only; a drag in
  // progress and the scene wiring are not carried across.
  registry.add<VidadeConstructionElementMover>();
}
