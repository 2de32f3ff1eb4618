// Scripted input for headless runs and tests, applied at the platform pump of a frame.
// Immediate calls land in the next frame; at(frame, ...) plays a timeline by frame number
// (the engine's frame count: the first frame is 1).
//
//   app.input().keyDown(engine::Key::Escape); app.step(1);    // Escape pressed in that frame
//   app.input().at(10, engine::InputEvent::touchBegin(0, {100, 200}));
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/input/input_event.h"

namespace engine {

class ScriptedInput {
 public:
  struct Timed {
    std::int64_t frame = 0;
    InputEvent event;
  };

  ScriptedInput& at(std::int64_t frame, InputEvent e);
  ScriptedInput& next(InputEvent e);  // the next frame that is pumped

  ScriptedInput& keyDown(Key k) { return next(InputEvent::keyDown(k)); }
  ScriptedInput& keyUp(Key k) { return next(InputEvent::keyUp(k)); }
  ScriptedInput& mouseMove(Vec2 p) { return next(InputEvent::mouseMove(p)); }
  ScriptedInput& mouseButton(int b, bool down) { return next(InputEvent::mouseButton(b, down)); }
  ScriptedInput& wheel(Vec2 d) { return next(InputEvent::wheel(d)); }
  ScriptedInput& touchBegin(int finger, Vec2 p) { return next(InputEvent::touchBegin(finger, p)); }
  ScriptedInput& touchMove(int finger, Vec2 p) { return next(InputEvent::touchMove(finger, p)); }
  ScriptedInput& touchEnd(int finger) { return next(InputEvent::touchEnd(finger)); }
  ScriptedInput& padConnect(int slot) { return next(InputEvent::padConnect(slot)); }
  ScriptedInput& padDisconnect(int slot) { return next(InputEvent::padDisconnect(slot)); }
  ScriptedInput& padAxis(int slot, int axis, float v) { return next(InputEvent::padAxis(slot, axis, v)); }
  ScriptedInput& padButton(int slot, int button, bool down) { return next(InputEvent::padButton(slot, button, down)); }

  // Adds a parsed script's events to the timeline.
  void append(const std::vector<Timed>& events);
  // Applies the events due at this frame (and any queued for "next"), in the order added.
  void pump(std::int64_t frame, InputDevices& devices);
  [[nodiscard]] bool empty() const { return timeline_.empty() && next_.empty(); }
  // The last frame that has an event, 0 when none.
  [[nodiscard]] std::int64_t lastFrame() const;
  // Pad events go to `sink` instead of the devices (a virtual controller plays them).
  void setPadSink(std::function<void(const InputEvent&)> sink) { padSink_ = std::move(sink); }

 private:
  std::vector<Timed> timeline_;  // kept sorted by frame (stable)
  std::size_t cursor_ = 0;
  std::vector<InputEvent> next_;
  std::function<void(const InputEvent&)> padSink_;

  void apply(const InputEvent& e, InputDevices& devices) const;
};

}  // namespace engine
