// Cursor snappers of the bridge: the cursor sticks to the nearest real joint or to the nearest
// point of a real link when that lies within the selection radius on screen, and the element
// becomes the selected one. Active only in the listed layer states and while nothing is busy.
#pragma once
#include <vector>

#include "framework/states/layer_state.h"
#include "input/cursor/cursor_position_snapper.h"

namespace Vt::VavaveReriRIZ::Cursor {

class AVidadeElementCursorSnapper : public GameSDK::Cursor::ACursorSnapper {
  ENGINE_TYPE(AVidadeElementCursorSnapper, "Vt.VavaveReriRIZ.Cursor.AVidadeElementCursorSnapper",
              GameSDK::Cursor::ACursorSnapper)

 public:
  static void reflect(engine::TypeBuilder<AVidadeElementCursorSnapper>& t) { (void)t; }
  std::vector<Essentials::LayerState> activeInLayerStates;

  // False while a manipulator holds the lock; otherwise whether a listed state is set. An empty
  // list is never active.
  [[nodiscard]] bool Active() override;
  bool TrySnapToElement(const engine::Camera& viewCamera, engine::Vec2 cursorPosition_SS,
                        engine::Vec2 cursorPosition_PS, float selectionRadius_SS, engine::Vec2& snappedPosition_PS,
                        GameSDK::ISelectableElement*& selectableElement) final;

 protected:
  // The nearest element to the plane point and its nearest position, or null.
  virtual GameSDK::ISelectableElement* nearest(engine::Vec2 cursorPosition_PS, engine::Vec2& position_PS) = 0;
};

class VidadeJointCursorSnapper final : public AVidadeElementCursorSnapper {
  ENGINE_TYPE(VidadeJointCursorSnapper, "Vt.VavaveReriRIZ.Cursor.VidadeJointCursorSnapper", AVidadeElementCursorSnapper)

 public:
  static void reflect(engine::TypeBuilder<VidadeJointCursorSnapper>& t) { (void)t; }

 protected:
  GameSDK::ISelectableElement* nearest(engine::Vec2 cursorPosition_PS, engine::Vec2& position_PS) override;
};

class VidadeLinkCursorSnapper final : public AVidadeElementCursorSnapper {
  ENGINE_TYPE(VidadeLinkCursorSnapper, "Vt.VavaveReriRIZ.Cursor.VidadeLinkCursorSnapper", AVidadeElementCursorSnapper)

 public:
  static void reflect(engine::TypeBuilder<VidadeLinkCursorSnapper>& t) { (void)t; }

 protected:
  GameSDK::ISelectableElement* nearest(engine::Vec2 cursorPosition_PS, engine::Vec2& position_PS) override;
};

}  // namespace Vt::VavaveReriRIZ::Cursor
