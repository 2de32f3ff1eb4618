/*
 * Adds the concrete cursor, selection, manipulation, camera and view types to the registry it is
 * given, in one call. It keeps no state of its own.
 */
#include "input/cursor_camera_types.h"

#include "input/camera/camera_distance_object_scaler.h"
#include "input/camera/camera_movement.h"
#include "input/camera/camera_mover.h"
#include "input/camera/camera_position.h"
#include "input/camera/camera_settings.h"
#include "input/camera/smooth_camera_pan.h"
#include "input/camera/test_camera_dolly.h"
#include "input/cursor/cursor_enabled_visibility.h"
#include "input/cursor/cursor_position.h"
#include "input/cursor/cursor_position_manipulator_base.h"
#include "input/cursor/cursor_position_snapper.h"
#include "input/cursor/grid_cursor_snapper.h"
#include "input/cursor/selectable_element_root_binding.h"
#include "input/manipulation/pointer_over_ui_manipulator.h"
#include "input/manipulation/undo_redo_manipulation_canceler.h"
#include "input/plane/construction_plane.h"
#include "input/view/construction_view_input.h"

namespace Vt::GameSDK {

void registerCursorAndCameraTypes(engine::TypeRegistry& types) {
  types.add<Cursor::ConstructionPlane>();
  types.add<Cursor::CursorPosition>();
  // The abstract bases ACursorPositionManipulator and ACursorSnapper are not added, only classes
  // derived from them. A new concrete rule or snapper needs its own line here to be part of this
  // call.
  types.add<Cursor::CursorPositionManipulator_ClampToScreen>();
  types.add<Cursor::CursorPositionSnapper>();
  types.add<Cursor::CursorMover>();
  types.add<Cursor::GridCursorSnapper>();
  types.add<Cursor::CursorEnabledVisibility>();
  // This binding and the next two form a narrowing chain: selected element, then manipulable, then
  // movable. Each conversion is a dynamic_cast, so an element lacking the interface comes out as
  // null.
  types.add<SelectableElementRootBinding>();
  types.add<ISelectableElementToManipulateableElementBinding>();
  types.add<IManipulateableElementToIMoveableElementBinding>();
  types.add<PointerOverUIManipulator>();
  types.add<UndoRedoManipulationCanceler>();
  types.add<CameraMovement2D::CameraMover>();
  types.add<CameraMovement2D::CameraMovement>();
  types.add<CameraMovement2D::CameraDistanceObjectScaler>();
  types.add<CameraSettings>();
  types.add<SmoothCameraPan>();
  types.add<CameraPosition>();
  // Comes from one of the camera headers above; no include carries its name.
  types.add<MoveCameraToCameraPosition>();
  types.add<Vt::Essentials::TestCameraDolly>();
  types.add<ConstructionViewInput>();
}

}  // namespace Vt::GameSDK
