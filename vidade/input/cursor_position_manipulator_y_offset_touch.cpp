#include "vidade/input/cursor_position_manipulator_y_offset_touch.h"

#include "engine/input/input_devices.h"
#include "framework/ui/scaling/screen_dimension.h"
#include "input/manipulation/element_manipulation_lock.h"
#include "input/pointer/pointer_type_manager.h"
#include "vidade/builder/vidade_builder.h"
#include "vidade/mover/vidade_construction_element_mover.h"

namespace Vt::VavaveReriRIZ::Cursor {

engine::Routine CursorPositionManipulator_YOffsetTouch::awakeEx() {
  co_yield WaitAll{ACursorPositionManipulator::awakeEx(), getService(mover, {}, false, false, false),
                   getService(builder, {}, false, false, false)};
}

bool CursorPositionManipulator_YOffsetTouch::Active() {
  using GameSDK::ElementManipulationLock;
  using GameSDK::PlayerInput::PointerTypeManager;
  if (PointerTypeManager::LastPointerType() != PointerTypeManager::PointerType::TOUCH) return false;
  // A finger must be on the glass: the pointer type stays TOUCH for a mouse until it has moved
  // steadily for a moment, and a mouse's cursor belongs under the pointer.
  if (engine::InputDevices::current().touch().count() == 0) return false;
  const VidadeBuilder* b = builder.get();
  if (b && ElementManipulationLock::IsLockedBy(b) && b->buildState() == VidadeBuilder::BuildState::Building) return true;
  const VidadeConstructionElementMover* m = mover.get();
  return m && ElementManipulationLock::IsLockedBy(m);
}

bool CursorPositionManipulator_YOffsetTouch::Perform(engine::Vec2 cursorPosition_SS,
                                                     engine::Vec2& cursorPosition_SS_Manipulated) {
  cursorPosition_SS_Manipulated =
      cursorPosition_SS + engine::Vec2(0, offsetPixels(Essentials::ScreenDimension::getDotsPerCentimeter()));
  return true;
}

}  // namespace Vt::VavaveReriRIZ::Cursor
