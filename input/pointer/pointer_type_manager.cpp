/*
 * Keeps the process-wide pointer type and carries out each switch. Start-up hooks seed the type,
 * hide the cursor and stop touches acting as a mouse; later reports go through setLastPointerType.
 * The type is static but the last touch time belongs to the instance, so the static reset restores
 * only the type.
 */
#include "input/pointer/pointer_type_manager.h"

#include "core/app/platform_helper.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/base/static_reset.h"
#include "engine/input/input_devices.h"
#include "engine/loop/init_hooks.h"
#include "engine/loop/time.h"
#include "engine/platform/screen.h"
#include "framework/ui/scaling/screen_dimension.h"
#include "input/cursor/cursor_pointer.h"
#include "input/pointer/pointer_type_setter_remap.h"

namespace Vt::GameSDK::PlayerInput {

namespace {
const engine::StaticResetEntry kReset{"Vt.GameSDK.PlayerInput.PointerTypeManager", [] { PointerTypeManager::resetStatics(); }};
}  // namespace

void PointerTypeManager::reflect(engine::TypeBuilder<PointerTypeManager>&) {}

PointerType PointerTypeManager::platformStartPointerType() {
  return Essentials::PlatformHelper::isPlatformWithMouse() ? PointerType::MOUSE : PlatformDefaultPointerType;
}

void PointerTypeManager::resetStatics() { lastPointerType_ = PlatformDefaultPointerType; }

std::string PointerTypeManager::pointerTypeName(PointerType t) {
  switch (t) {
    case PointerType::TOUCH: return "TOUCH";
    case PointerType::MOUSE: return "MOUSE";
    case PointerType::CONTROLLER: return "CONTROLLER";
  }
  return "UNKNOWN";
}

void PointerTypeManager::setLastPointerType(PointerType value) {
  const float now = engine::Time::realtimeSinceStartup();
  // With a touch at 10.0 s, a mouse report at 10.3 s is dropped (10.0 >= 9.8) and one at 10.6 s
  // passes (10.0 < 10.1). CONTROLLER is not held back.
  if (value == PointerType::MOUSE && lastTouchInputTime_ >= now - kTouchPrecedenceSeconds) return;
  // Stamped before the equality test, so repeated TOUCH reports extend the window without a
  // switch.
  if (value == PointerType::TOUCH) lastTouchInputTime_ = now;
  if (value == lastPointerType_) return;
  engine::Log::info("[PointerTypeManager] Switch last pointer type from " + pointerTypeName(lastPointerType_) + " to " +
                    pointerTypeName(value));
  // Stored before anyone is notified, so that listeners reading LastPointerType see the new type.
  lastPointerType_ = value;
  engine::InputDevices::current().setCursorVisible(value == PointerType::MOUSE);
  // Converted by number, so both enums must keep matching values.
  Cursor::CursorPointerSource::set(static_cast<Cursor::CursorPointer>(static_cast<int>(value)));
  setChanged();
  OnInputTypeChanged.invokeEach([this](std::exception_ptr e) { engine::Log::exception(e, this); });
}

float PointerTypeManager::GetScreenOffsetTolerance(float touchOffset_CM, float cursorOffset_percentScreenWidth) {
  if (lastPointerType_ == PointerType::TOUCH)
    return std::max(Vt::Essentials::ScreenDimension::getDotsPerCentimeter() * touchOffset_CM, 10.0f);
  // A fraction of 0.01 gives 19.2 at width 1920, but 6.4 at 640 is raised to 10.
  return std::max(static_cast<float>(engine::Screen::width()) * cursorOffset_percentScreenWidth, 10.0f);
}

void PointerTypeManager::HandleCursor() { engine::InputDevices::current().setCursorVisible(false); }

void PointerTypeManager::installStartupHooks() {
  engine::InitHooks::add([] {
    applyPlatformStartPointerType();
    HandleCursor();
    Remap::PointerTypeSetter_Remap::DisableTouchMouse();
  });
}

}  // namespace Vt::GameSDK::PlayerInput
