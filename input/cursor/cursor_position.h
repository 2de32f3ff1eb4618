// The construction cursor: one screen position fed by touch, mouse or controller, passed
// through the registered manipulators and published with a change event (delta in pixels).
#pragma once
#include <vector>

#include "engine/async/event.h"
#include "engine/base/math/vec2.h"
#include "framework/singletons/singleton_initialization_behaviour.h"
#include "input/cursor/cursor_pointer.h"
#include "input/cursor/cursor_position_manipulator.h"
#include "input/delegators/cursor_input_delegator_remap.h"

namespace Vt::GameSDK::PlayerInput::Remap {
class CursorInputDelegator_Remap;
}

namespace Vt::GameSDK::Cursor {

class CursorPosition final : public Vt::Essentials::SingletonInitializationBehaviour<CursorPosition> {
  ENGINE_TYPE(CursorPosition, "Vt.GameSDK.Cursor.CursorPosition",
              Vt::Essentials::SingletonInitializationBehaviour<CursorPosition>)

 public:
  // Raised with new minus old published position.
  engine::Event<engine::Vec2> CursorPositionChanged_SS;

  [[nodiscard]] engine::Vec2 CursorPosition_SS() const { return _cursorPosition_SS; }
  [[nodiscard]] engine::Vec2 RawCursorPosition_SS() const { return _rawCursorPosition_SS; }

  // The single entry for cursor input: absolute pixels, or relative to the raw position.
  // Ignored while an active manipulator holds the cursor.
  void UpdatePosition(engine::Vec2 value, bool isDelta);

  // Kept sorted by descending priority; a second registration is ignored.
  void RegisterPositionManipulator(ICursorPositionManipulator* manipulator);
  void UnRegisterPositionManipulator(ICursorPositionManipulator* manipulator);
  [[nodiscard]] const std::vector<ICursorPositionManipulator*>& positionManipulators() const {
    return positionManipulators_;
  }

  // A switch to the controller puts the cursor in the screen centre.
  void OnPointerTypeChanged(CursorPointer pointer);
  // (width div 2, height div 2) in whole pixels.
  [[nodiscard]] static engine::Vec2 ScreenCenter();

  static void reflect(engine::TypeBuilder<CursorPosition>& t) { (void)t; }

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;
  void onDestroyEx() override;

 private:
  engine::Vec2 _rawCursorPosition_SS;
  engine::Vec2 _cursorPosition_SS;
  std::vector<ICursorPositionManipulator*> positionManipulators_;
  engine::EventToken pointerToken_;
  // The cursor input of the scene, when it has one (its CursorMoved feeds UpdatePosition).
  // A reference: the delegator may go first when the scene unloads.
  engine::Ref<PlayerInput::Remap::CursorInputDelegator_Remap> cursorInputDelegator_;
  engine::EventToken movedToken_;
};

}  // namespace Vt::GameSDK::Cursor
