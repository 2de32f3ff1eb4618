// Direct device input for a construction view: the mouse, a finger or the left stick move the
// cursor; a drag (not starting on blocking UI), the arrow keys or the right stick pan; the
// wheel, a pinch or the triggers zoom. Keys and sticks do so only while the enabled controller
// maps give them those actions (not while a menu holds them). It also tells the cursor which
// pointer is in use.
#pragma once
#include <cstdint>

#include "engine/base/math/vec2.h"
#include "engine/core/ref.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "input/camera/camera_movement.h"
#include "input/cursor/cursor_position.h"

namespace Vt::GameSDK {

class ConstructionViewInput final : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(ConstructionViewInput, "Vt.GameSDK.ConstructionViewInput", Vt::Essentials::InitializationBehaviour<>)

 public:
  // Pixels per second at full deflection for a screen 1920 pixels wide.
  float panSpeed = 900.0f;
  float cursorSpeed = 1100.0f;
  // Zoom input per wheel notch, per pixel of pinch and per second of full trigger.
  float wheelZoom = 12.0f;
  float pinchZoom = 0.6f;
  float triggerZoom = 60.0f;
  float stickDeadZone = 0.15f;

  static void reflect(engine::TypeBuilder<ConstructionViewInput>& t);

 protected:
  engine::Routine awakeEx() override;
  void onFrame() override;

 private:
  // The held keys' pan direction and zoom (positive: in).
  struct KeyboardCamera {
    engine::Vec2 pan;
    float zoom = 0.0f;
  };
  [[nodiscard]] static KeyboardCamera keyboardCamera();
  // What the sticks and triggers may do now: move the cursor, pan, zoom.
  struct PadCamera {
    bool cursor = false, pan = false, zoom = false;
  };
  [[nodiscard]] static PadCamera padCamera();
  engine::Ref<CameraMovement2D::CameraMovement> movement_;
  engine::Ref<Cursor::CursorPosition> cursor_;
  bool dragging_ = false;
  float pinchDistance_ = -1;
  engine::Vec2 lastMouse_{-1, -1};
  bool mouseUsed_ = false;
};

}  // namespace Vt::GameSDK
