/*
 * Turns cursor input into a raw position and a published one. awakeEx centres both and listens for
 * pointer switches; while enabled, the delegator's CursorMoved feeds UpdatePosition, which runs
 * the active manipulators as a chain and raises the change event only if the result moved.
 * Relative input adds to the raw position, so a manipulator's offset does not pile up over
 * successive deltas.
 */
#include "input/cursor/cursor_position.h"

#include <algorithm>
#include <cmath>

#include "core/app/frame_rate_controller.h"
#include "engine/platform/screen.h"
#include "input/delegators/cursor_input_delegator_remap.h"

namespace Vt::GameSDK::Cursor {

namespace {
bool samePosition(engine::Vec2 a, engine::Vec2 b) { return (a - b).magnitude() < 1e-5f; }
}  // namespace

engine::Routine CursorPosition::awakeEx() {
  co_yield WaitAll{SingletonInitializationBehaviour<CursorPosition>::awakeEx(),
                   getService(cursorInputDelegator_, {}, false, false, false)};
  _rawCursorPosition_SS = _cursorPosition_SS = ScreenCenter();
  pointerToken_ = CursorPointerSource::changed().add([this](CursorPointer p) { OnPointerTypeChanged(p); });
}

void CursorPosition::onEnableEx() {
  // The token check keeps a repeated enable from subscribing twice.
  if (cursorInputDelegator_ && !movedToken_)
    movedToken_ = cursorInputDelegator_->CursorMoved.add([this](engine::Vec2 v, bool isDelta) { UpdatePosition(v, isDelta); });
}

void CursorPosition::onDisableEx() {
  if (cursorInputDelegator_) cursorInputDelegator_->CursorMoved.remove(movedToken_);
  movedToken_ = {};
}

void CursorPosition::onDestroyEx() {
  SingletonInitializationBehaviour<CursorPosition>::onDestroyEx();
  CursorPointerSource::changed().remove(pointerToken_);
}

engine::Vec2 CursorPosition::ScreenCenter() {
  return {static_cast<float>(engine::Screen::width() / 2), static_cast<float>(engine::Screen::height() / 2)};
}

void CursorPosition::UpdatePosition(engine::Vec2 value, bool isDelta) {
  for (ICursorPositionManipulator* m : positionManipulators_)
    if (m->Holds() && m->Active()) return;
  if (isDelta) value = _rawCursorPosition_SS + value;
  // Kept as it was before any manipulator: at width 1920, raw 1900 plus 50 gives raw 1950 while
  // the clamp publishes 1920, and a following -20 gives raw 1930, still published as 1920.
  _rawCursorPosition_SS = value;
  engine::Vec2 p = value;
  for (ICursorPositionManipulator* m : positionManipulators_) {
    if (!m->Active()) continue;
    engine::Vec2 out = p;
    // A manipulator that returns false leaves the chain untouched, even if it wrote to out.
    if (m->Perform(p, out)) p = out;
  }
  if (samePosition(p, _cursorPosition_SS)) return;
  Vt::Essentials::FrameRateController::requestHighFPSForSeconds(0.5f);
  const engine::Vec2 delta = p - _cursorPosition_SS;
  // The delta is taken before this write and the event follows it, so listeners get the step and
  // already read the new position.
  _cursorPosition_SS = p;
  CursorPositionChanged_SS.invoke(delta);
}

void CursorPosition::RegisterPositionManipulator(ICursorPositionManipulator* manipulator) {
  if (!manipulator || std::find(positionManipulators_.begin(), positionManipulators_.end(), manipulator) !=
                          positionManipulators_.end())
    return;
  positionManipulators_.push_back(manipulator);
  // The sort is not stable: manipulators of equal priority run in no guaranteed order.
  std::sort(positionManipulators_.begin(), positionManipulators_.end(),
            [](ICursorPositionManipulator* a, ICursorPositionManipulator* b) { return a->Priority() > b->Priority(); });
}

void CursorPosition::UnRegisterPositionManipulator(ICursorPositionManipulator* manipulator) {
  std::erase(positionManipulators_, manipulator);
}

void CursorPosition::OnPointerTypeChanged(CursorPointer pointer) {
  if (pointer == CursorPointer::Controller) UpdatePosition(ScreenCenter(), false);
}

}  // namespace Vt::GameSDK::Cursor
