/*
 * Turns the pointer resting on UI into a registered tool, so that ElementManipulationLock counts
 * as locked meanwhile. It is registered only while enabled. Each query goes through a per-frame
 * cache, and the first one in a frame picks the pointer position, collects the UI hits there and
 * tests their layers.
 */
#include "input/manipulation/pointer_over_ui_manipulator.h"

#include "engine/core/scene_object.h"
#include "engine/loop/time.h"
#include "input/cursor/cursor_pointer.h"
#include "input/manipulation/element_manipulation_lock.h"

using Vt::GameSDK::Cursor::CursorPointer;
using Vt::GameSDK::Cursor::CursorPointerSource;

void PointerOverUIManipulator::reflect(engine::TypeBuilder<PointerOverUIManipulator>& t) {
  // The default mask has all 32 bits set, so until it is narrowed any valid UI hit blocks.
  t.field("blockingLayers", &PointerOverUIManipulator::blockingLayers);
}

const std::string& PointerOverUIManipulator::ManipulatorIdentifier() const {
  static const std::string id = "PointerOverUI";
  return id;
}

void PointerOverUIManipulator::onCreate() {
  eventSystem_ = engine::ui::EventSystem::current();
  raycastHelper_.reserve(16);
}

void PointerOverUIManipulator::onEnable() { Vt::GameSDK::ElementManipulationLock::RegisterManipulator(this); }
void PointerOverUIManipulator::onDisable() { Vt::GameSDK::ElementManipulationLock::UnRegisterManipulator(this); }

bool PointerOverUIManipulator::IsManipulating() {
  const std::int64_t frame = engine::Time::frameCount();
  // The stored frame starts at -1, so a query in frame 0 already evaluates; further queries in the
  // same frame return the cached answer.
  if (frame > lastCheckedFrameCount_) {
    lastCheckedFrameCount_ = frame;
    isManipulating_ = evaluate();
  }
  return isManipulating_;
}

bool PointerOverUIManipulator::evaluate() {
  const engine::ui::PointerInput& in = engine::ui::PointerInput::current();
  switch (CursorPointerSource::current()) {
    case CursorPointer::Controller:
      return false;
    case CursorPointer::Touch:
      if (in.touches.empty()) return false;
      pointerEventData_.position = in.touches.front().position;
      break;
    case CursorPointer::Mouse:
      pointerEventData_.position = in.mousePosition;
      break;
  }
  // The event system may have come later than this component.
  if (!eventSystem_) eventSystem_ = engine::ui::EventSystem::current();
  if (!eventSystem_) return false;
  // Counted after the early returns, so a controller, an empty touch list or a missing event
  // system leaves the count unchanged.
  ++evaluations_;
  // The event system's own cast of this frame when it still holds, else one of our own.
  const std::vector<engine::ui::RaycastResult>* hits = eventSystem_->mouseHitsAt(pointerEventData_.position);
  if (!hits) {
    raycastHelper_.clear();
    eventSystem_->raycastAll(pointerEventData_, raycastHelper_);
    hits = &raycastHelper_;
  }
  for (const engine::ui::RaycastResult& r : *hits) {
    if (!r.isValid()) continue;
    // isManipulating_ still holds the previous evaluation's answer here. Over a blocking button it
    // becomes true, moving on to a non-blocking panel keeps it true, and one evaluation without
    // valid hits clears it, after which the same panel gives false.
    if (isManipulating_ || blockingLayers.contains(r.object->layer())) return true;
  }
  return false;
}
