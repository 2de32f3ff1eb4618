/*
 * Adds the player-input component types, one by one, to the type registry the caller passes in. It
 * keeps no state of its own and creates no components. The many includes are needed because each
 * add is instantiated with the component's type, while the header only forward-declares the
 * registry, so callers do not pull in the component headers. PointerOverUIManipulator,
 * UndoRedoManipulationCanceler and ConstructionPlane are component types too, but they are not
 * added here.
 */
#include "input/input_types.h"

#include "engine/core/type_registry.h"
#include "input/delegators/a_input_delegator_remap.h"
#include "input/delegators/camera_input_delegator_remap.h"
#include "input/delegators/cursor_input_delegator_remap.h"
#include "input/delegators/moveable_element_input_delegator_remap.h"
#include "input/delegators/selected_element_input_delegator_binder.h"
#include "input/delegators/remap_touch_controller_tester.h"
#include "input/focus/input_focus_stack.h"
#include "input/focus/remap_controller_map_handler.h"
#include "input/pointer/pointer_type_manager.h"
#include "input/pointer/pointer_type_setter_remap.h"
#include "input/pointer/pointer_type_visibility.h"
#include "input/pointer/remap_touch_controller_handler.h"
#include "input/selectables/remap_selectable.h"
#include "input/selectables/remap_selectable_root_binding.h"
#include "input/selectables/remap_button_confirmation_pattern.h"
#include "input/selectables/remap_selectables_navigator_generic.h"
#include "input/selectables/selected_remap_selectable_position.h"
#include "input/glyphs/controller_button_sprite_manager.h"
#include "input/glyphs/controller_button_text_manager.h"
#include "input/glyphs/controller_shortcut_visibility.h"
#include "input/uihelpers/input_dependent_ui.h"

namespace Vt::GameSDK::PlayerInput {

// A new player-input component needs both its header above and its own line here; registering a
// base class does not add the classes derived from it.
void registerInputTypes(engine::TypeRegistry& registry) {
  registry.add<PointerTypeManager>();
  registry.add<Remap::PointerTypeSetter_Remap>();
  registry.add<PointerTypeVisibility>();
  registry.add<DeviceInput>();
  registry.add<Remap::RemapTouchControllerHandler>();
  registry.add<Remap::RemapAndroidHardwareControllerHandler>();
  registry.add<Remap::AInputDelegator_Remap>();
  registry.add<Remap::CursorInputDelegator_Remap>();
  registry.add<Remap::RemapTouchControllerTester>();
  registry.add<Remap::CameraInputDelegator_Remap>();
  registry.add<Remap::MoveableElementInputDelegator_Remap>();
  // Written without the Remap prefix, unlike its neighbours, because name lookup from PlayerInput
  // does not reach into the nested Remap namespace. The prefix therefore follows where the type is
  // declared, not which feature it belongs to.
  registry.add<SelectedElementInputDelegatorBinder>();
  registry.add<Remap::InputFocusStack>();
  registry.add<Remap::RemapControllerMapHandler>();
  registry.add<Remap::RemapSelectable>();
  registry.add<Remap::RemapButton>();
  registry.add<Remap::RemapSelectableRootBinding>();
  registry.add<Remap::RemapToggle>();
  registry.add<Remap::RemapSlider>();
  registry.add<Remap::RemapDropdown>();
  registry.add<Remap::RemapListTraverser>();
  registry.add<Remap::RemapButton_ConfirmationPattern>();
  registry.add<Remap::RemapButton_ConfirmationPatternPatternStateVisibility>();
  registry.add<Remap::RemapButton_ConfirmationPatternButtonSprite>();
  registry.add<Remap::RemapSelectablesNavigator_Generic>();
  registry.add<Remap::SelectedRemapSelectablePosition>();
  registry.add<Remap::ControllerButtonSpriteManager>();
  registry.add<ControllerButtonTextManager>();
  // This type and the next two share one header but carry separate ENGINE_TYPE names, so each gets
  // its own line.
  registry.add<Remap::ControllerShortcutVisibility>();
  registry.add<Remap::SetControllerButtonSprite>();
  registry.add<Remap::SetControllerButtonSprite_Fake>();
  registry.add<Remap::MousePresentVisibility>();
  registry.add<Remap::ControllerPresentVisibility>();
  registry.add<Remap::TouchSupportedVisibility>();
  registry.add<Remap::RemapActionAvailableCanvasGroupInteractability>();
  registry.add<Remap::AndroidBackButtonHandling>();
  registry.add<Remap::ScrollViewScroller>();
  registry.add<Remap::DisableRemapInputModuleTouchInput_PlayStation>();
  registry.add<Remap::GDKConsoleCustomController>();
}

}  // namespace Vt::GameSDK::PlayerInput
