// Base of cursor rules that live as components: registered with the cursor while enabled.
#pragma once
#include <cstdint>

#include "engine/core/ref.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "framework/states/state_manager.h"
#include "input/cursor/cursor_position.h"
#include "input/cursor/cursor_position_manipulator.h"

namespace Vt::GameSDK::Cursor {

class ACursorPositionManipulator : public Vt::Essentials::InitializationBehaviour<>,
                                   public ICursorPositionManipulator {
  ENGINE_TYPE(ACursorPositionManipulator, "Vt.GameSDK.Cursor.ACursorPositionManipulator",
              Vt::Essentials::InitializationBehaviour<>)

 public:
  // A higher value runs earlier in the cursor's chain. The cursor sorts only when it adds a
  // manipulator, so a value changed while registered takes effect at the next such addition.
  std::int32_t _priority = 0;

  [[nodiscard]] std::int32_t Priority() const final { return _priority; }

  static void reflect(engine::TypeBuilder<ACursorPositionManipulator>& t);

 protected:
  engine::Routine awakeEx() override;
  // The cursor receives a plain pointer to this object, so an override of either step must still
  // call the base, or the rule is never applied or stays listed after disabling.
  void onEnableEx() override;
  void onDisableEx() override;

  engine::Ref<Vt::Essentials::StateManager> stateManager;
  engine::Ref<CursorPosition> cursorPosition;
};

// Keeps the cursor on the screen: 0..width and 0..height, both bounds included.
class CursorPositionManipulator_ClampToScreen final : public ACursorPositionManipulator {
  ENGINE_TYPE(CursorPositionManipulator_ClampToScreen, "Vt.GameSDK.Cursor.CursorPositionManipulator_ClampToScreen",
              ACursorPositionManipulator)

 public:
  // Other rules can run after the clamp and push the position out again; the bounds hold for the
  // published position when the clamp runs last.
  [[nodiscard]] bool Active() override { return true; }
  bool Perform(engine::Vec2 cursorPosition_SS, engine::Vec2& cursorPosition_SS_Manipulated) override;

  static void reflect(engine::TypeBuilder<CursorPositionManipulator_ClampToScreen>& t) { (void)t; }
};

}  // namespace Vt::GameSDK::Cursor
