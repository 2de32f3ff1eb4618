// Detects the pointer type every frame (before components of the default order) from the
// devices the player touched this frame: touch, then keyboard, mouse (a pen with Delete
// held counts as touch), then controller; no input keeps the current type.
#pragma once
#include "engine/core/ref.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "input/pointer/pointer_type_manager.h"

namespace Vt::GameSDK::PlayerInput::Remap {

class PointerTypeSetter_Remap : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(PointerTypeSetter_Remap, "Vt.GameSDK.PlayerInput.Remap.PointerTypeSetter_Remap", InitializationBehaviour<>)

 public:
  static void reflect(engine::TypeBuilder<PointerTypeSetter_Remap>& t);

  PointerTypeSetter_Remap() = default;
  PointerTypeSetter_Remap(const PointerTypeSetter_Remap& o) : InitializationBehaviour<>(o) {}

  engine::Ref<PointerTypeManager> pointerTypeManager;
  bool manuallySet = false;

  // Debug menu: CONTROLLER, and detection suspended / resumed on alternate presses.
  void SetToController();
  // The engine stops making mouse events from touches.
  static void DisableTouchMouse();

  // The tests of the detection (also shown in the debug menu).
  [[nodiscard]] static bool TouchInput();
  [[nodiscard]] static bool KeyboardInput();
  [[nodiscard]] static bool MouseInput();
  [[nodiscard]] static bool ControllerInput();
  [[nodiscard]] static bool UsingPen();
  [[nodiscard]] static bool StylusSupported();
  [[nodiscard]] static int StylusTouchCnt();
  [[nodiscard]] static int DirectTouchCnt();
  [[nodiscard]] static int IndirectTouchCnt();
  [[nodiscard]] static bool SimulateMouseWithTouches();
  [[nodiscard]] static bool PS4TouchDetected() { return false; }
  // The pointer type this frame's input asks for.
  [[nodiscard]] static PointerType Detect(PointerType current);

 protected:
  engine::Routine awakeEx() override;
  void onFrame() override;
};

}  // namespace Vt::GameSDK::PlayerInput::Remap
