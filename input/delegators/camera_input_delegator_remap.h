// Turns zoom, scroll and mouse-drag input into pans and zooms of the construction camera.
#pragma once
#include <string>

#include "engine/async/event.h"
#include "engine/base/curves/animation_curve.h"
#include "engine/base/math/vec2.h"
#include "engine/core/ref.h"
#include "input/cursor/cursor_position.h"
#include "input/delegators/a_input_delegator_remap.h"
#include "input/pointer/pointer_type_manager.h"

namespace Vt::GameSDK::PlayerInput::Remap {

// Combines three kinds of members: settings exposed through reflect(), services fetched in
// awakeEx, and drag and hold state that changes from frame to frame. Only the settings carry over
// to a copy.
class CameraInputDelegator_Remap : public AInputDelegator_Remap {
  ENGINE_TYPE(CameraInputDelegator_Remap, "Vt.GameSDK.PlayerInput.Remap.CameraInputDelegator_Remap", AInputDelegator_Remap)

 public:
  static void reflect(engine::TypeBuilder<CameraInputDelegator_Remap>& t);

  CameraInputDelegator_Remap();
  CameraInputDelegator_Remap(const CameraInputDelegator_Remap& o);

  // (currentPosition_SS, moveDelta_SS) in screen pixels.
  engine::Event<engine::Vec2, engine::Vec2> CameraMoved;
  // Carries the zoom axis with its sign reversed, so positive input arrives as a negative value.
  engine::Event<float> CameraZoomed;

  bool registerOnEnable = true;
  engine::AnimationCurve digitalCameraMoveSpeed;
  // Applied to a relative axis without frame time, since such an axis already reports a step: 0.1
  // becomes -4.
  float scrollWheelZoomFactor = 40.0f;
  float digitalZoomFactor = 650.0f;
  std::string heldDownAction = "MouseDown";
  engine::Ref<PlayerInput::PointerTypeManager> pointerTypeManager;
  engine::Ref<Cursor::CursorPosition> cursorPosition;
  // Seconds the scroll input has been held, kept between frames by digitalMovement().
  float curDigitalMoveTime = 0.0f;
  bool heldDown = false;
  // Meaningful only while heldDown is set; each frame that pans by dragging moves it on.
  engine::Vec2 lastMousePosition_SS;

  void _MouseDown();
  void _MouseUp();

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onFrame() override;
  void _Register() override;
  void _UnRegister() override;

 private:
  engine::actions::ListenerToken down_, up_;
};

}  // namespace Vt::GameSDK::PlayerInput::Remap
