// Snaps the cursor to the nearest grid point of the construction plane when nothing better
// snaps (give it the lowest priority); it selects no element.
#pragma once
#include "input/cursor/cursor_position_snapper.h"

namespace Vt::GameSDK::Cursor {

class GridCursorSnapper final : public ACursorSnapper {
  ENGINE_TYPE(GridCursorSnapper, "Vt.GameSDK.Cursor.GridCursorSnapper", ACursorSnapper)

 public:
  static void reflect(engine::TypeBuilder<GridCursorSnapper>& t) { (void)t; }

  [[nodiscard]] bool Active() override { return true; }
  bool TrySnapToElement(const engine::Camera& viewCamera, engine::Vec2 cursorPosition_SS,
                        engine::Vec2 cursorPosition_PS, float selectionRadius_SS, engine::Vec2& snappedPosition_PS,
                        ISelectableElement*& selectableElement_optional) override;
};

}  // namespace Vt::GameSDK::Cursor
