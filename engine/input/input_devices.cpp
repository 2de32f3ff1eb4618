/*
 * Holds the input state of keyboard, mouse, touches and gamepads behind one shared InputDevices
 * object. Events update the held state and record edges, which last until the next beginFrame()
 * clears them, so that call marks the border between frames. The mouse can also queue events over
 * several frames, so that a button change is seen at the position where it happened.
 */
#include "engine/input/input_devices.h"

#include <algorithm>

#include "engine/base/static_reset.h"

namespace engine {

namespace {
const StaticResetEntry kReset{"engine::InputDevices", [] { InputDevices::current().reset(); }};
}  // namespace

// ---- Keyboard

void Keyboard::setKey(Key k, bool down) {
  if (!valid(k)) return;
  const std::size_t i = index(k);
  // Repeated downs of a held key stop here, so key repeat gives no further pressed edge.
  if (held_[i] == down) return;
  held_[i] = down;
  (down ? pressed_ : released_)[i] = true;
}

void Keyboard::releaseAll() {
  // Must run before held_ is cleared, since it gives a released edge to the keys still down. Using
  // OR keeps releases already recorded in this frame.
  released_ |= held_;
  held_.reset();
}

// ---- Mouse

bool Mouse::anyHeld() const {
  return std::any_of(buttons_.begin(), buttons_.end(), [](const ButtonState& b) { return b.held; });
}

void Mouse::applyButton(int i, bool down) {
  ButtonState& b = buttons_[static_cast<std::size_t>(i)];
  if (b.held == down) return;
  b.set(down);
  changedThisFrame_ = true;
}

void Mouse::moveTo(Vec2 p) {
  // A move after a button change waits for a later frame, or the click would appear at the new
  // position. Once anything waits, later events queue behind it to keep their order; button -1
  // marks a move.
  if (!waiting_.empty() || (changedThisFrame_ && p != position_)) {
    waiting_.push_back({-1, false, p});
    return;
  }
  position_ = p;
}

void Mouse::setButton(int i, bool down) {
  if (!valid(i)) return;
  if (!waiting_.empty()) {
    waiting_.push_back({i, down, {}});
    return;
  }
  applyButton(i, down);
}

void Mouse::releaseAll() {
  // Focus loss: what waited happened before it, and every button ends up.
  for (const Waiting& w : waiting_)
    if (w.button < 0) position_ = w.position;
  // Queued button changes are dropped, so a press still waiting never shows. Only buttons already
  // held get a released edge below.
  waiting_.clear();
  for (auto& b : buttons_) b.set(false);
}

void Mouse::beginFrame() {
  // Taken before queued moves are applied, so the difference to position_ includes them.
  framePosition_ = position_;
  wheel_ = Vec2::zero();
  for (auto& b : buttons_) b.beginFrame();
  changedThisFrame_ = false;
  std::size_t taken = 0;
  bool moved = false;
  // Replays queued events until one would mix a move with a button change. Press at (10, 10), move
  // to (50, 50) and release, all in one frame, spread over three: the press at (10, 10), then the
  // move, then the release at (50, 50). Consecutive moves merge into one frame.
  for (; taken < waiting_.size(); ++taken) {
    const Waiting& w = waiting_[taken];
    if (w.button < 0) {
      if (changedThisFrame_ && w.position != position_) break;
      position_ = w.position;
      moved = true;
      continue;
    }
    // A change that matches the held state has no effect, so it need not wait.
    if (moved && buttons_[static_cast<std::size_t>(w.button)].held != w.down) break;
    applyButton(w.button, w.down);
  }
  waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(taken));
}

// ---- Touches

Touch* TouchScreen::find(std::int64_t fingerId) {
  for (int i = 0; i < count_; ++i) {
    Touch& t = touches_[static_cast<std::size_t>(i)];
    // Finished touches stay in the array until the next beginFrame(). Skipping them lets a finger
    // id used again in the same frame start a new touch.
    if (t.fingerId == fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
  }
  return nullptr;
}

void TouchScreen::begin(std::int64_t fingerId, Vec2 p, TouchType type) {
  if (find(fingerId)) {  // a repeated down of a live finger is a move
    move(fingerId, p);
    return;
  }
  // A finger beyond the limit is dropped, and its later moves and end find no touch and do
  // nothing.
  if (count_ >= kMaxTouches) return;
  Touch& t = touches_[static_cast<std::size_t>(count_++)];
  t = Touch{};
  t.fingerId = fingerId;
  t.position = p;
  t.type = type;
  t.phase = TouchPhase::Began;
}

void TouchScreen::move(std::int64_t fingerId, Vec2 p) {
  Touch* t = find(fingerId);
  if (!t) return;
  // Deltas add up within a frame: x going 10, 14, 20 gives 10.
  t->deltaPosition += p - t->position;
  t->position = p;
  // Began is kept for the whole frame, so a new touch that moves at once is still seen as new.
  if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
}

void TouchScreen::end(std::int64_t fingerId, bool canceled) {
  if (Touch* t = find(fingerId)) t->phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
}

void TouchScreen::cancelAll() {
  for (int i = 0; i < count_; ++i) {
    Touch& t = touches_[static_cast<std::size_t>(i)];
    if (t.phase != TouchPhase::Ended) t.phase = TouchPhase::Canceled;
  }
}

void TouchScreen::beginFrame(float dt) {
  int kept = 0;
  for (int i = 0; i < count_; ++i) {
    Touch t = touches_[static_cast<std::size_t>(i)];
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
    // deltaTime restarts after a move and then grows while the finger rests: with dt 0.02 it reads
    // 0.02, then 0.04.
    if (t.phase == TouchPhase::Moved) t.deltaTime = 0.0f;
    t.deltaTime += dt;
    t.deltaPosition = Vec2::zero();
    t.phase = TouchPhase::Stationary;
    touches_[static_cast<std::size_t>(kept++)] = t;
  }
  count_ = kept;
}

// ---- Gamepads

bool Gamepad::anyHeld() const {
  return std::any_of(buttons.begin(), buttons.end(), [](const ButtonState& b) { return b.held; });
}

const Gamepad& Gamepads::pad(int slot) const {
  static const Gamepad kNone{};
  return slot >= 0 && slot < kMaxGamepads ? pads_[static_cast<std::size_t>(slot)] : kNone;
}

Gamepad* Gamepads::at(int slot) { return slot >= 0 && slot < kMaxGamepads ? &pads_[static_cast<std::size_t>(slot)] : nullptr; }

int Gamepads::connectedCount() const {
  return static_cast<int>(std::count_if(pads_.begin(), pads_.end(), [](const Gamepad& p) { return p.connected; }));
}

std::vector<std::string> Gamepads::names() const {
  std::vector<std::string> out;
  for (const auto& p : pads_)
    if (p.connected) out.push_back(p.name.empty() ? std::string("Controller") : p.name);
  return out;
}

void Gamepads::connect(int slot, std::string name) {
  Gamepad* p = at(slot);
  if (!p || p->connected) return;
  *p = Gamepad{};
  p->connected = true;
  p->name = std::move(name);
  // Raised last, so listeners already see the pad connected and named. Connecting an occupied slot
  // returns above, without an event.
  connectionChanged(slot, true);
}

void Gamepads::disconnect(int slot) {
  Gamepad* p = at(slot);
  if (!p || !p->connected) return;
  *p = Gamepad{};
  // The pad is already blank here, so buttons held at that moment leave no released edge.
  connectionChanged(slot, false);
}

void Gamepads::setAxis(int slot, int axis, float value) {
  Gamepad* p = at(slot);
  if (!p || !p->connected || axis < 0 || axis >= Gamepad::kAxes) return;
  p->axes[static_cast<std::size_t>(axis)] = std::clamp(value, -1.0f, 1.0f);
}

void Gamepads::setButton(int slot, int button, bool down) {
  Gamepad* p = at(slot);
  if (!p || !p->connected || button < 0 || button >= Gamepad::kButtons) return;
  p->buttons[static_cast<std::size_t>(button)].set(down);
}

void Gamepads::beginFrame() {
  for (auto& p : pads_) {
    // Saved before this frame's axis events arrive, which makes axisDelta() the change since the
    // frame began.
    p.previousAxes = p.axes;
    for (auto& b : p.buttons) b.beginFrame();
  }
}

void Gamepads::reset() {
  pads_ = {};
  connectionChanged.clear();
}

// ---- All devices

InputDevices& InputDevices::current() {
  static InputDevices devices;
  return devices;
}

void InputDevices::beginFrame(float dt) {
  keyboard_.beginFrame();
  mouse_.beginFrame();
  touch_.beginFrame(dt);
  gamepads_.beginFrame();
}

// Gamepad axes keep their values here; only buttons are let go, and setButton() skips unconnected
// slots.
void InputDevices::releaseAll() {
  keyboard_.releaseAll();
  mouse_.releaseAll();
  touch_.cancelAll();
  for (int s = 0; s < Gamepads::kMaxGamepads; ++s)
    for (int b = 0; b < Gamepad::kButtons; ++b) gamepads_.setButton(s, b, false);
}

void InputDevices::reset() {
  keyboard_.reset();
  mouse_.reset();
  touch_.reset();
  gamepads_.reset();
  simulateMouseWithTouches_ = false;
  cursorVisible_ = true;
}

}  // namespace engine
