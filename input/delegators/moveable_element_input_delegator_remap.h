// Starts and ends dragging an element: a long press on "Move" with a finger or mouse that
// stayed within a small tolerance, a plain press with a controller.
#pragma once
#include "engine/async/event.h"
#include "engine/base/math/vec2.h"
#include "engine/core/ref.h"
#include "input/cursor/cursor_position.h"
#include "input/delegators/a_input_delegator_remap.h"
#include "input/pointer/pointer_type_manager.h"

namespace Vt::GameSDK::PlayerInput::Remap {

class MoveableElementInputDelegator_Remap : public AInputDelegator_Remap {
  ENGINE_TYPE(MoveableElementInputDelegator_Remap, "Vt.GameSDK.PlayerInput.Remap.MoveableElementInputDelegator_Remap",
              AInputDelegator_Remap)

 public:
  static void reflect(engine::TypeBuilder<MoveableElementInputDelegator_Remap>& t);

  MoveableElementInputDelegator_Remap() = default;
  MoveableElementInputDelegator_Remap(const MoveableElementInputDelegator_Remap& o);

  float longPressMoveDuration_Cursor = 0.3f;
  float longPressMoveDuration_Touch = 0.3f;
  float moveToleranceTouch_cm = 0.25f;
  float moveTolerancePercentOfScreenWidth_Cursor = 0.01f;
  engine::Event<> MovePressed;
  engine::Event<> MoveReleased;
  engine::Ref<Cursor::CursorPosition> cursorPosition;
  engine::Ref<PlayerInput::PointerTypeManager> pointerTypeManager;
  engine::Vec2 longPressPeriodCursorDelta;

  [[nodiscard]] float GetLongPressDuration() const;
  // Replaces the listeners with those of the current pointer type.
  void UpdateRegistration();

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;
  void _Register() override;
  void _UnRegister() override;

 private:
  void CursorPosition_CursorPositionChanged_SS(engine::Vec2 delta_SS) { longPressPeriodCursorDelta += delta_SS; }
  void _LongPressMove();

  engine::actions::ListenerToken pressed_, longDown_, longPress_, released_;
  engine::EventToken typeToken_, cursorToken_;
  engine::Ref<PlayerInput::PointerTypeManager> subscribedManager_;
  engine::Ref<Cursor::CursorPosition> subscribedCursor_;
};

}  // namespace Vt::GameSDK::PlayerInput::Remap
