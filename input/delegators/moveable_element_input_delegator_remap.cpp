/*
 * Turns the "Move" action into MovePressed and MoveReleased, using a set of listeners that depends
 * on the pointer type. onEnableEx subscribes to pointer type and cursor changes and then calls
 * UpdateRegistration, which runs again on each type change. For a long press, one early listener
 * zeroes longPressPeriodCursorDelta, cursor changes add to it, and _LongPressMove compares the sum
 * with the tolerance.
 */
#include "input/delegators/moveable_element_input_delegator_remap.h"

#include "engine/base/log.h"

namespace Vt::GameSDK::PlayerInput::Remap {

using engine::actions::EventKind;

void MoveableElementInputDelegator_Remap::reflect(engine::TypeBuilder<MoveableElementInputDelegator_Remap>& t) {
  t.field("longPressMoveDuration_Cursor", &MoveableElementInputDelegator_Remap::longPressMoveDuration_Cursor);
  t.field("longPressMoveDuration_Touch", &MoveableElementInputDelegator_Remap::longPressMoveDuration_Touch);
  t.field("moveToleranceTouch_cm", &MoveableElementInputDelegator_Remap::moveToleranceTouch_cm);
  t.field("moveTolerancePercentOfScreenWidth_Cursor",
          &MoveableElementInputDelegator_Remap::moveTolerancePercentOfScreenWidth_Cursor);
}

MoveableElementInputDelegator_Remap::MoveableElementInputDelegator_Remap(const MoveableElementInputDelegator_Remap& o)
    : AInputDelegator_Remap(o),
      longPressMoveDuration_Cursor(o.longPressMoveDuration_Cursor),
      longPressMoveDuration_Touch(o.longPressMoveDuration_Touch),
      moveToleranceTouch_cm(o.moveToleranceTouch_cm),
      moveTolerancePercentOfScreenWidth_Cursor(o.moveTolerancePercentOfScreenWidth_Cursor) {}

engine::Routine MoveableElementInputDelegator_Remap::awakeEx() {
  co_yield WaitAll{AInputDelegator_Remap::awakeEx(), getService(cursorPosition, {}, false, true, false),
                   getService(pointerTypeManager, {}, false, true, false)};
}

// _Register reads this once per registration, so a listener keeps the duration it was created with
// until UpdateRegistration replaces it. The controller's 0 is not used there, as that branch
// listens for a plain press.
float MoveableElementInputDelegator_Remap::GetLongPressDuration() const {
  switch (PointerTypeManager::LastPointerType()) {
    case PointerType::TOUCH: return longPressMoveDuration_Touch;
    case PointerType::MOUSE: return longPressMoveDuration_Cursor;
    case PointerType::CONTROLLER: return 0.0f;
  }
  return 0.0f;
}

void MoveableElementInputDelegator_Remap::onEnableEx() {
  AInputDelegator_Remap::onEnableEx();
  if (pointerTypeManager) {
    typeToken_ = pointerTypeManager->OnInputTypeChanged.add([this] { UpdateRegistration(); });
    // Remembers which object holds the token, so that onDisableEx removes it from that one even if
    // pointerTypeManager refers to another by then.
    subscribedManager_ = pointerTypeManager.get();
  }
  if (cursorPosition) {
    cursorToken_ = cursorPosition->CursorPositionChanged_SS.add([this](engine::Vec2 d) { CursorPosition_CursorPositionChanged_SS(d); });
    subscribedCursor_ = cursorPosition.get();
  }
  // Comes after the base call, which sets the player that the listeners are added for.
  UpdateRegistration();
}

void MoveableElementInputDelegator_Remap::onDisableEx() {
  AInputDelegator_Remap::onDisableEx();
  if (auto* m = subscribedManager_.get()) m->OnInputTypeChanged.remove(typeToken_);
  if (auto* c = subscribedCursor_.get()) c->CursorPositionChanged_SS.remove(cursorToken_);
  typeToken_ = {};
  cursorToken_ = {};
  subscribedManager_ = nullptr;
  subscribedCursor_ = nullptr;
}

void MoveableElementInputDelegator_Remap::UpdateRegistration() {
  // Uses the hooks and the flag directly: Register() would return at once on a registered
  // delegator and leave the old type's listeners in place.
  if (IsRegistered()) {
    _UnRegister();
    setIsRegistered(false);
  }
  _Register();
  setIsRegistered(true);
}

void MoveableElementInputDelegator_Remap::_Register() {
  auto raisePressed = [this](const auto&) { MovePressed.invokeEach([this](std::exception_ptr e) { engine::Log::exception(e, this); }); };
  if (PointerTypeManager::LastPointerType() == PointerType::CONTROLLER) {
    pressed_ = listen("Move", EventKind::JustPressed, raisePressed);
  } else {
    // Fires 0.005 s into the press, ahead of the long press at its default 0.3 s, so cursor
    // movement from before the press does not count against the tolerance.
    longDown_ = listen("Move", EventKind::JustPressedForTime, [this](const auto&) { longPressPeriodCursorDelta = {}; },
                       {.time = 0.005f});
    longPress_ = listen("Move", EventKind::JustPressedForTime, [this](const auto&) { _LongPressMove(); },
                        {.time = GetLongPressDuration()});
  }
  // Added for every pointer type and independent of the long press. A tap of 0.1 s with the
  // default durations raises MoveReleased without a MovePressed, so subscribers must accept a
  // release on its own.
  released_ = listen("Move", EventKind::JustReleased, [this](const auto&) {
    MoveReleased.invokeEach([this](std::exception_ptr e) { engine::Log::exception(e, this); });
  });
}

void MoveableElementInputDelegator_Remap::_UnRegister() {
  // Clears all four, because the pointer type may have changed since _Register and no longer tells
  // which ones were added. The unused tokens are empty.
  unlisten(pressed_);
  unlisten(longDown_);
  unlisten(longPress_);
  unlisten(released_);
}

void MoveableElementInputDelegator_Remap::_LongPressMove() {
  const float tolerance =
      PointerTypeManager::GetScreenOffsetTolerance(moveToleranceTouch_cm, moveTolerancePercentOfScreenWidth_Cursor);
  // Compares the net offset, not the path length: moves of (10, 0) and (-10, 0) add up to 0 and
  // pass. An offset equal to the tolerance passes too.
  if (longPressPeriodCursorDelta.magnitude() <= tolerance)
    MovePressed.invokeEach([this](std::exception_ptr e) { engine::Log::exception(e, this); });
}

}  // namespace Vt::GameSDK::PlayerInput::Remap
