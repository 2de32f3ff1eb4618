/*
 * Plays scripted events into the input devices, one frame at a time. Events wait either in a
 * timeline sorted by frame and read through a cursor, or in a queue for the next pump, whatever
 * its number. pump applies the due timeline events first and the queue after them; each goes
 * through apply, which picks the pad sink or the devices.
 */
#include "engine/input/scripted_input.h"

#include <algorithm>

#include "engine/input/input_devices.h"

namespace engine {

void InputEvent::applyTo(InputDevices& d) const {
  switch (kind) {
    case InputEventKind::KeyDown: d.keyboard().setKey(key, true); break;
    case InputEventKind::KeyUp: d.keyboard().setKey(key, false); break;
    case InputEventKind::MouseMove: d.mouse().moveTo(value); break;
    case InputEventKind::MouseButtonDown: d.mouse().setButton(index, true); break;
    case InputEventKind::MouseButtonUp: d.mouse().setButton(index, false); break;
    case InputEventKind::MouseWheel: d.mouse().addWheel(value); break;
    case InputEventKind::MousePresent: d.mouse().setPresent(true); break;
    case InputEventKind::MouseAbsent: d.mouse().setPresent(false); break;
    case InputEventKind::TouchBegin: d.touch().begin(index, value, touchType); break;
    case InputEventKind::TouchMove: d.touch().move(index, value); break;
    case InputEventKind::TouchEnd: d.touch().end(index); break;
    case InputEventKind::TouchCancel: d.touch().end(index, true); break;
    case InputEventKind::PadConnect: d.gamepads().connect(index, name); break;
    case InputEventKind::PadDisconnect: d.gamepads().disconnect(index); break;
    case InputEventKind::PadAxis: d.gamepads().setAxis(index, element, value.x); break;
    case InputEventKind::PadButtonDown: d.gamepads().setButton(index, element, true); break;
    case InputEventKind::PadButtonUp: d.gamepads().setButton(index, element, false); break;
  }
}

ScriptedInput& ScriptedInput::at(std::int64_t frame, InputEvent e) {
  // Insert after every event of the same or an earlier frame, keeping the order added.
  auto it = std::upper_bound(timeline_.begin() + static_cast<std::ptrdiff_t>(cursor_), timeline_.end(), frame,
                             [](std::int64_t f, const Timed& t) { return f < t.frame; });
  timeline_.insert(it, Timed{frame, std::move(e)});
  return *this;
}

ScriptedInput& ScriptedInput::next(InputEvent e) {
  next_.push_back(std::move(e));
  return *this;
}

void ScriptedInput::append(const std::vector<Timed>& events) {
  // Adding one by one merges the script with events already waiting; those of the same frame stay
  // ahead of the new ones.
  for (const auto& t : events) at(t.frame, t.event);
}

void ScriptedInput::pump(std::int64_t frame, InputDevices& devices) {
  // Events of frames already gone (added late) apply now rather than never.
  while (cursor_ < timeline_.size() && timeline_[cursor_].frame <= frame) apply(timeline_[cursor_++].event, devices);
  // Played events stay in the vector until the last one is done, so empty() and lastFrame() still
  // count them up to this point.
  if (cursor_ == timeline_.size() && cursor_ > 0) {
    timeline_.clear();
    cursor_ = 0;
  }
  for (const auto& e : next_) apply(e, devices);
  next_.clear();
}

void ScriptedInput::apply(const InputEvent& e, InputDevices& devices) const {
  if (e.isPad() && padSink_)
    padSink_(e);
  else
    e.applyTo(devices);
}

std::int64_t ScriptedInput::lastFrame() const { return timeline_.empty() ? 0 : timeline_.back().frame; }

}  // namespace engine
