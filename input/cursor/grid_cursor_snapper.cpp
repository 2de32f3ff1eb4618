/*
 * Aligns the plane position to the grid and reports a snap every time, which ends the search:
 * snappers sorted after it are not asked.
 */
#include "input/cursor/grid_cursor_snapper.h"

#include "input/plane/construction_plane.h"

namespace Vt::GameSDK::Cursor {

bool GridCursorSnapper::TrySnapToElement(const engine::Camera&, engine::Vec2, engine::Vec2 cursorPosition_PS, float,
                                         engine::Vec2& snappedPosition_PS, ISelectableElement*& element) {
  element = nullptr;
  snappedPosition_PS = ConstructionPlane::AlignToGrid(cursorPosition_PS);
  return true;
}

}  // namespace Vt::GameSDK::Cursor
