/*
 * Maps the published screen position onto the construction plane, lets the snappers replace it and
 * hands the winning element to the selection binding. UpdateElement does the whole pass; it runs
 * on enable, on each cursor change and when a CursorMover is enabled. CursorMover copies the
 * stored world position to its own object on enable and in onServiceChanged.
 */
#include "input/cursor/cursor_position_snapper.h"

#include <algorithm>

#include "engine/platform/screen.h"
#include "framework/ui/scaling/screen_dimension.h"
#include "input/plane/construction_plane.h"

namespace Vt::GameSDK::Cursor {

namespace {
bool samePosition(engine::Vec3 a, engine::Vec3 b) { return (a - b).magnitude() < 1e-5f; }
}  // namespace

void CursorPositionSnapper::reflect(engine::TypeBuilder<CursorPositionSnapper>& t) {
  t.field("cursorCamera", &CursorPositionSnapper::cursorCamera);
  t.field("zOffset", &CursorPositionSnapper::zOffset);
  t.field("selectionRadiusTouch_cm", &CursorPositionSnapper::selectionRadiusTouch_cm);
  t.field("selectionRadiusPercentOfScreenWidth_Cursor", &CursorPositionSnapper::selectionRadiusPercentOfScreenWidth_Cursor);
  t.field("selectedElementBindingName", &CursorPositionSnapper::selectedElementBindingName);
}

engine::Routine CursorPositionSnapper::awakeEx() {
  co_yield WaitAll{SingletonInitializationBehaviour<CursorPositionSnapper>::awakeEx(),
                   getService(cursorPosition_, {}, false, true, false),
                   getService(selectedElementBinding_, selectedElementBindingName, false, true, false)};
}

void CursorPositionSnapper::onEnableEx() {
  if (CursorPosition* c = cursorPosition_.get(); c && !cursorToken_)
    cursorToken_ = c->CursorPositionChanged_SS.add([this](engine::Vec2) { UpdateElement(); });
  // Catches up with cursor moves that happened before the subscription or while disabled.
  UpdateElement();
}

void CursorPositionSnapper::onDisableEx() {
  if (CursorPosition* c = cursorPosition_.get()) c->CursorPositionChanged_SS.remove(cursorToken_);
  cursorToken_ = {};
}

float CursorPositionSnapper::DPI() { return engine::Screen::dpi(); }
float CursorPositionSnapper::DPCM() { return Vt::Essentials::ScreenDimension::getDotsPerCentimeter(); }

float CursorPositionSnapper::ElementSelectionRadius_SS() const {
  // At 100 dots per cm touch gets 0.7 * 100 = 70 pixels; a mouse on a 1920 wide screen gets 0.015
  // * 1920 = 28.8, and on a 600 wide one 9, raised to 10.
  if (CursorPointerSource::current() == CursorPointer::Touch) return std::max(selectionRadiusTouch_cm * DPCM(), 10.0f);
  return std::max(selectionRadiusPercentOfScreenWidth_Cursor * static_cast<float>(engine::Screen::width()), 10.0f);
}

engine::Vec2 CursorPositionSnapper::SnappedCursorPosition_SS() const {
  const engine::Camera* cam = cursorCamera.get();
  // Without a camera the result is (0, 0), which a caller cannot tell from a real position there.
  if (!cam) return {};
  const engine::Vec3 s = cam->worldToScreenPoint(_snappedCursorPosition_WS);
  return {s.x, s.y};
}

void CursorPositionSnapper::UpdateElement() {
  engine::Camera* cam = cursorCamera.get();
  CursorPosition* cursor = cursorPosition_.get();
  if (!cam || !cam->isActiveAndEnabled() || !cursor) return;
  // Cleared before the plane test: when the cursor does not map to the plane, Snapped is false
  // while the position and the selection keep their last values.
  Snapped = false;
  const engine::Vec2 cursor_SS = cursor->CursorPosition_SS();
  engine::Vec2 cursor_PS;
  if (!ConstructionPlane::ScreenToPlanePosition(cam, {cursor_SS.x, cursor_SS.y, 0}, cursor_PS)) return;
  engine::Vec2 candidate{0, 0};
  ISelectableElement* element = nullptr;
  const float radius = ElementSelectionRadius_SS();
  for (IObjectSnapper* s : snappers_) {
    if (!s->Active()) continue;
    // candidate and element are shared by all tries. A leftover candidate is ignored unless
    // Snapped is true, but element is passed on either way, so a snapper that fails must set it to
    // null.
    Snapped = s->TrySnapToElement(*cam, cursor_SS, cursor_PS, radius, candidate, element);
    if (Snapped) break;
  }
  const engine::Vec2 p = Snapped ? candidate : cursor_PS;
  const engine::Vec3 ws{p.x, p.y, zOffset};
  // Only a move of at least 1e-5 is stored and announced, so a cursor wandering around one snap
  // point does not signal a change each time.
  if (!samePosition(ws, _snappedCursorPosition_WS)) {
    _snappedCursorPosition_WS = ws;
    setChanged();
  }
  // Runs even when the position stayed the same, since a different element may now win there. A
  // null element asks to clear the selection, which the binding can refuse while another active
  // selector owns it.
  if (SelectableElementRootBinding* b = selectedElementBinding_.get()) b->SetImmediate(element, this);
}

void CursorPositionSnapper::RegisterObjectSnapper(IObjectSnapper* snapper) {
  if (!snapper || std::find(snappers_.begin(), snappers_.end(), snapper) != snappers_.end()) return;
  snappers_.push_back(snapper);
  // Sorted only on adding, so a later priority change does not reorder the list; equal priorities
  // have no guaranteed order.
  std::sort(snappers_.begin(), snappers_.end(),
            [](IObjectSnapper* a, IObjectSnapper* b) { return a->Priority() > b->Priority(); });
}

void CursorPositionSnapper::UnRegisterObjectSnapper(IObjectSnapper* snapper) { std::erase(snappers_, snapper); }

void ACursorSnapper::reflect(engine::TypeBuilder<ACursorSnapper>& t) { t.field("_priority", &ACursorSnapper::_priority); }

engine::Routine ACursorSnapper::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(stateManager, {}, false, true, false),
                   getService(cursorPositionSnapper, {}, false, true, false)};
}

void ACursorSnapper::onEnableEx() {
  // Registering does not start a pass: the snapper is first asked at the next UpdateElement.
  if (CursorPositionSnapper* s = cursorPositionSnapper.get()) s->RegisterObjectSnapper(this);
}

void ACursorSnapper::onDisableEx() {
  if (CursorPositionSnapper* s = cursorPositionSnapper.get()) s->UnRegisterObjectSnapper(this);
}

engine::Routine CursorMover::awakeEx() {
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(cursorPositionSnapper_)};
}

void CursorMover::onEnableEx() {
  // Refreshed before following, so the object starts at the current cursor rather than at an older
  // stored position.
  if (CursorPositionSnapper* s = cursorPositionSnapper_.get()) s->UpdateElement();
  follow();
}

void CursorMover::onServiceChanged() { follow(); }

void CursorMover::follow() {
  if (CursorPositionSnapper* s = cursorPositionSnapper_.get()) transform().setPosition(s->SnappedCursorPosition_WS());
}

}  // namespace Vt::GameSDK::Cursor
