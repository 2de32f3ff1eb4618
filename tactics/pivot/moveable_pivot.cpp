/*
 * Turns pointer drags and controller moves into a snapped aim. Input arrives in onDrag or the
 * CursorMoved callback and goes through UpdateMove, which sets an unsnapped position;
 * UpdatePosition then has placePivot limit and snap it, and PivotMoved reports the result. The
 * anchored position is what the player sees, while rawPosition_ carries the unsnapped one from
 * move to move. Enabling also registers the handle as a manipulator and a hold on the cursor, and
 * disabling takes both back.
 */
#include "tactics/pivot/moveable_pivot.h"

#include <algorithm>
#include <limits>

#include "engine/core/rect_transform.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "input/cursor/cursor_position.h"
#include "input/delegators/cursor_input_delegator_remap.h"
#include "input/manipulation/element_manipulation_lock.h"
#include "input/pointer/pointer_type_manager.h"

namespace Morn::Tactics {

using Vt::GameSDK::ElementManipulationLock;
using Vt::GameSDK::PlayerInput::PointerType;
using Vt::GameSDK::PlayerInput::PointerTypeManager;

namespace {
const std::string kIdentifier = "TrajectoryGizmo";

engine::RectTransform* asRect(engine::Transform* t) { return dynamic_cast<engine::RectTransform*>(t); }
}  // namespace

engine::Routine MoveablePivot::awakeEx() {
  co_yield WaitAll{AInputDelegator_Remap::awakeEx(), getService(cursorInputDelegator_Remap, {}, false, true, false)};
  takeLayout();
}

// parentRt is the rectangle two levels up, not the direct parent; it stays null when either level
// is missing or the upper one is not a RectTransform.
void MoveablePivot::takeLayout() {
  canvas = getComponentInParent<engine::ui::Canvas>(true);
  rt = sceneObject().rectTransform();
  engine::Transform* parent = transform().parent();
  parentRt = parent != nullptr ? asRect(parent->parent()) : nullptr;
  camera = canvas ? canvas->worldCamera.get() : nullptr;
}

void MoveablePivot::onEnableEx() {
  AInputDelegator_Remap::onEnableEx();
  Register();
  rawPosition_ = anchored();
  if (cursorInputDelegator_Remap) {
    cursorInputDelegator_Remap->CursorMoved.add(this, &MoveablePivot::CursorInputDelegator_Remap_CursorMoved);
    // The handle's own cursor source reads the stick only while the handle is shown.
    if (!cursorInputDelegator_Remap->IsRegistered()) cursorInputDelegator_Remap->Register();
  }
  ElementManipulationLock::RegisterManipulator(this);
  // The owner is set before registering because Active() and Perform() refuse without one.
  cursorHold_.owner = this;
  if (Vt::GameSDK::Cursor::CursorPosition::doesSingletonInstanceExist()) {
    heldCursor_ = Vt::GameSDK::Cursor::CursorPosition::instance();
    if (heldCursor_) heldCursor_->RegisterPositionManipulator(&cursorHold_);
  }
}

void MoveablePivot::onDisableEx() {
  AInputDelegator_Remap::onDisableEx();
  if (cursorInputDelegator_Remap) {
    cursorInputDelegator_Remap->CursorMoved.remove(this, &MoveablePivot::CursorInputDelegator_Remap_CursorMoved);
    if (cursorInputDelegator_Remap->IsRegistered()) cursorInputDelegator_Remap->UnRegister();
  }
  ElementManipulationLock::UnRegisterManipulator(this);
  if (heldCursor_) heldCursor_->UnRegisterPositionManipulator(&cursorHold_);
  heldCursor_ = nullptr;
  _isManipulating = false;
}

const std::string& MoveablePivot::ManipulatorIdentifier() const { return kIdentifier; }

// A controller does not press the handle, so it counts as manipulating as long as it is the last
// pointer type used; isHeld() tells a real press.
bool MoveablePivot::IsManipulating() {
  return _isManipulating || PointerTypeManager::LastPointerType() == PointerType::CONTROLLER;
}

engine::Vec2 MoveablePivot::anchored() const { return rt != nullptr ? rt->anchoredPosition() : engine::Vec2::zero(); }

void MoveablePivot::setAnchored(engine::Vec2 p) {
  if (rt != nullptr) rt->setAnchoredPosition(p);
}

engine::Vec2 MoveablePivot::screenToParentLocal(engine::Vec2 screen) const {
  if (parentRt == nullptr) return screen;
  const engine::Camera* cam = canvas ? canvas->drawingCamera() : nullptr;
  if (canvas && canvas->renderMode == engine::ui::CanvasRenderMode::World && cam != nullptr) {
    // A world canvas: where the pointer's ray meets the frame's plane.
    const engine::Ray ray = cam->screenPointToRay(engine::Vec3(screen.x, screen.y, 0.0f));
    const engine::Vec3 n = parentRt->forward();
    const float denom = engine::dot(ray.direction, n);
    // A ray almost parallel to the plane would make t huge or infinite, so the handle stays where
    // it was.
    if (std::fabs(denom) < 1e-6f) return rawPosition_;
    const float t = engine::dot(parentRt->position() - ray.origin, n) / denom;
    const engine::Vec3 local = parentRt->inverseTransformPoint(ray.getPoint(t));
    return {local.x, local.y};
  }
  // Overlay and camera canvases lay their rectangles out in screen pixels.
  const engine::Vec3 local = parentRt->inverseTransformPoint(engine::Vec3(screen.x, screen.y, 0.0f));
  return {local.x, local.y};
}

void MoveablePivot::UpdateMove(engine::Vec2 data, bool isDelta) {
  engine::Vec2 raw;
  if (isDelta) {
    engine::Vec2 d = data * deltaScale;
    if (parentRt != nullptr) {
      const engine::Vec3 local = parentRt->worldToLocal().multiplyVector(engine::Vec3(d.x, d.y, 0.0f));
      d = {local.x, local.y};
    }
    // Added to the unsnapped position so that small moves add up: with 10 degree steps, three
    // moves of 2 degrees reach 6 and snap to 10, whereas starting from the snapped place would
    // fall back to 0 each time.
    raw = rawPosition_ + d;
  } else {
    raw = screenToParentLocal(data);
  }
  rawPosition_ = raw;
  // UpdatePosition reads its input back through anchored(), so the raw point has to be set first.
  setAnchored(raw);
  UpdatePosition();
  PivotMoved(Direction, DistanceFract);
}

void MoveablePivot::UpdatePosition() {
  const PivotPlacement placed = placePivot(ranges, anchored(), scale);
  if (parentRt != nullptr) rawPosition_ = placed.rawPosition;
  Direction = placed.direction;
  DistanceFract = placed.distanceFract;
  setAnchored(placed.anchoredPosition);
}

void MoveablePivot::Init(float minAngle, float maxAngle, float distanceFract, engine::Vec2 direction) {
  // Needed in case awakeEx has not got as far as the layout yet: without rt, setAnchored does
  // nothing.
  takeLayout();
  initPivotRanges(ranges, minAngle, maxAngle);
  const float t = std::clamp(distanceFract, 0.0f, 1.0f);
  // With distances 1 to 3, a fraction of 0.5 and scale 250 this is (1 + 2 * 0.5) * 250 = 500 units
  // from the centre, before snapping.
  setAnchored(direction * ((ranges.minDistance + (ranges.maxDistance - ranges.minDistance) * t) * scale));
  UpdatePosition();
}

void MoveablePivot::onPointerDown(engine::ui::PointerData&) { _isManipulating = true; }
void MoveablePivot::onPointerUp(engine::ui::PointerData&) { _isManipulating = false; }
void MoveablePivot::onBeginDrag(engine::ui::PointerData&) {
  if (_isManipulating) UpdatePosition();
}
void MoveablePivot::onDrag(engine::ui::PointerData& e) {
  // After Cancel() the rest of a running drag is ignored, since nothing but a new press sets the
  // flag again.
  if (_isManipulating) UpdateMove(e.position, false);
}
void MoveablePivot::onEndDrag(engine::ui::PointerData&) {
  if (_isManipulating) UpdatePosition();
}

void MoveablePivot::CursorInputDelegator_Remap_CursorMoved(engine::Vec2 value, bool /*isDelta*/) {
  // Controller moves always turn the handle as deltas.
  if (PointerTypeManager::LastPointerType() == PointerType::CONTROLLER && IsManipulating()) UpdateMove(value, true);
}

bool MoveablePivot::CursorHold::Perform(engine::Vec2, engine::Vec2& cursorPosition_SS_Manipulated) {
  if (owner == nullptr || !owner->heldCursor_) return false;
  // Answers with the position the cursor already has, so the proposed one is dropped.
  cursorPosition_SS_Manipulated = owner->heldCursor_->CursorPosition_SS();
  return true;
}

bool MoveablePivot::CursorHold::Active() {
  return owner != nullptr && PointerTypeManager::LastPointerType() == PointerType::CONTROLLER && owner->IsManipulating();
}

// No other manipulator can return a larger number.
std::int32_t MoveablePivot::CursorHold::Priority() const { return std::numeric_limits<std::int32_t>::max(); }

}  // namespace Morn::Tactics
