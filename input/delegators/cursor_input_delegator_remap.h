// Feeds the construction cursor: with TOUCH the finger (or two fingers' midpoint), with MOUSE
// the mouse position every frame, with CONTROLLER a stick movement in screen pixels.
#pragma once
#include "engine/async/event.h"
#include "engine/base/curves/animation_curve.h"
#include "engine/base/math/vec2.h"
#include "engine/core/ref.h"
#include "input/delegators/a_input_delegator_remap.h"
#include "input/pointer/pointer_type_manager.h"

namespace Vt::GameSDK::PlayerInput::Remap {

class CursorInputDelegator_Remap : public AInputDelegator_Remap {
  ENGINE_TYPE(CursorInputDelegator_Remap, "Vt.GameSDK.PlayerInput.Remap.CursorInputDelegator_Remap", AInputDelegator_Remap)

 public:
  static void reflect(engine::TypeBuilder<CursorInputDelegator_Remap>& t);

  CursorInputDelegator_Remap();
  CursorInputDelegator_Remap(const CursorInputDelegator_Remap& o)
      : AInputDelegator_Remap(o), registerOnEnable(o.registerOnEnable), digitalCursorSpeed(o.digitalCursorSpeed) {}

  // (value, isDelta): an absolute screen position, or a movement in screen pixels.
  engine::Event<engine::Vec2, bool> CursorMoved;

  bool registerOnEnable = true;
  engine::AnimationCurve digitalCursorSpeed;
  engine::Ref<PlayerInput::PointerTypeManager> pointerTypeManager;
  float curControllerMoveTime = 0.0f;

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onFrame() override;
};

}  // namespace Vt::GameSDK::PlayerInput::Remap
