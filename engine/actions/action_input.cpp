/*
 * Runs the input mapping from one shared instance. configure() builds the players, custom
 * controllers and maps from an ActionConfig; update() then runs once per call of the phase hook.
 * It first brings the joystick maps in line with the connected pads, then reads the custom
 * controllers, updates the players' action states and at last fires the listeners that are due, so
 * callbacks see the finished state of the frame. Listeners may be added or removed from within
 * callbacks: removed ones are only marked during a pass and erased after it.
 */
#include "engine/actions/action_input.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/base/log.h"
#include "engine/base/static_reset.h"
#include "engine/input/input_devices.h"
#include "engine/loop/application.h"
#include "engine/loop/engine.h"
#include "engine/loop/time.h"

namespace engine::actions {

namespace {
// The lambda asks for the instance when it runs, so this entry does not depend on the instance
// being built first.
const StaticResetEntry kReset{"engine::actions::ActionInput", [] { ActionInput::current().reset(); }};
constexpr int kSystemPlayerId = 9999999;
}  // namespace

ActionInput& ActionInput::current() {
  static ActionInput input;
  return input;
}

void ActionInput::install(Engine& engine) {
  // A configuration set before install() is kept; the default file is only read when there is
  // none.
  if (!current().ready()) current().loadDefaultConfig();
  engine.addPhaseHook(Phase::ActionInput, [] { current().update(Time::realtimeSinceStartupAsDouble()); });
}

std::string ActionInput::defaultConfigPath() {
  return (std::filesystem::path(Application::dataDir()) / "input" / "actions.json").string();
}

bool ActionInput::loadDefaultConfig() {
  const std::string path = defaultConfigPath();
  std::error_code ec;
  // With the error code this test does not throw; a path that cannot be examined counts as
  // missing.
  if (!std::filesystem::is_regular_file(path, ec)) {
    Log::warning("[ActionInput] No input configuration at \"" + path + "\"; no actions are mapped");
    return false;
  }
  try {
    // load() has finished before configure() begins, so a refused file leaves the present state
    // untouched.
    configure(ActionConfig::load(path));
    return true;
  } catch (const ActionConfigError& e) {
    Log::error(std::string("[ActionInput] Input configuration refused, no actions are mapped: ") + e.what());
    return false;
  }
}

// The configuration is taken by value, so the reset() below, which empties config_, cannot empty
// the argument too.
void ActionInput::configure(ActionConfig config) {
  reset();
  config_ = std::move(config);
  // playerStore_ owns the players and allPlayers_ holds plain pointers to them in the same order.
  // Each player gets one state per action, which fire() indexes by action id.
  auto add = [&](int id, const char* name, bool system) {
    playerStore_.push_back(std::make_unique<Player>(*this, id, name, system));
    Player* p = playerStore_.back().get();
    p->resizeStates(config_.actions.size());
    p->layout_.ruleSets() = config_.layoutRuleSets;
    allPlayers_.push_back(p);
    return p;
  };
  add(kSystemPlayerId, "System", true);
  // Player 0 receives the mouse, the custom controllers and the maps; the System player gets none
  // of them here.
  Player* p0 = add(0, "Player0", false);
  p0->mouseAssigned_ = true;
  for (const auto& d : config_.customControllers) {
    // The id is the place in custom_, which readElement() uses as an index.
    custom_.push_back(std::make_unique<CustomController>(static_cast<int>(custom_.size()), d.tag, d.name, d.buttons, d.axes));
    p0->custom_.push_back(custom_.back().get());
  }
  for (const auto& t : config_.maps) {
    if (t.map.controllerKind == ControllerKind::Joystick) continue;  // added per connected pad
    ControllerMap m = t.map;
    if (m.controllerKind == ControllerKind::Custom) {
      CustomController* c = findCustomController(t.customTag);
      if (!c) continue;
      // The template knows its controller by tag only; the copy gets the id that readElement()
      // needs.
      m.controllerId = c->id();
    }
    p0->maps_.push_back(std::move(m));
  }
  ready_ = true;
  for (int slot = 0; slot < Gamepads::kMaxGamepads; ++slot)
    if (InputDevices::current().gamepads().connected(slot)) {
      // Pads already plugged in are marked as known, so syncJoysticks() does not add their maps a
      // second time. No connected event is raised for them.
      knownPads_[static_cast<std::size_t>(slot)] = true;
      addJoystickMaps(slot);
    }
  // addJoystickMaps() applies the layout too, but it does not run when no pad is connected.
  p0->applyLayout();
}

// Listeners hold plain pointers to players, so they have to go together with them. nextListener_
// is left alone: ids go on rising, and a token from before the reset cannot match a later
// listener.
void ActionInput::reset() {
  ++generation_;
  config_ = ActionConfig{};
  ready_ = false;
  allPlayers_.clear();
  playerStore_.clear();
  custom_.clear();
  listeners_.clear();
  firing_ = 0;
  needsCompact_ = false;
  knownPads_.fill(false);
  loggedUnknown_.clear();
  controllerConnected.clear();
  controllerDisconnected.clear();
}

int ActionInput::actionId(std::string_view name) const {
  for (const auto& a : config_.actions)
    if (a.name == name) return a.id;
  return -1;
}

// An id is an index, so no search is needed; anything out of range, such as the -1 of actionId(),
// gives null. The pointer holds until the configuration is replaced or reset.
const Action* ActionInput::action(int id) const {
  return id >= 0 && static_cast<std::size_t>(id) < config_.actions.size() ? &config_.actions[static_cast<std::size_t>(id)]
                                                                           : nullptr;
}

// Counts among the regular players; allPlayers_ would be off by one, as the System player comes
// first there.
Player* ActionInput::player(int index) const {
  const auto regular = regularPlayers();
  return index >= 0 && static_cast<std::size_t>(index) < regular.size() ? regular[static_cast<std::size_t>(index)] : nullptr;
}

CustomController* ActionInput::findCustomController(std::string_view tag) const {
  for (const auto& c : custom_)
    if (c->tag() == tag) return c.get();
  return nullptr;
}

// ---- Raw controller tests

bool ActionInput::keyboardAnyButtonHeld() const {
  const auto& k = InputDevices::current().keyboard();
  // Both are asked because a key tapped and let go within one frame may no longer be held.
  return k.anyHeld() || k.anyPressed();
}
bool ActionInput::mouseAnyButtonHeld() const {
  const auto& m = InputDevices::current().mouse();
  for (int b = 0; b < Mouse::kButtons; ++b)
    if (m.held(b) || m.pressed(b)) return true;
  return false;
}
bool ActionInput::mouseAnyAxisChanged() const {
  const auto& m = InputDevices::current().mouse();
  return m.delta().sqrMagnitude() > 0.0f || m.wheel().sqrMagnitude() > 0.0f;
}
bool ActionInput::mousePresent() const { return InputDevices::current().mouse().present(); }
bool ActionInput::joystickAnyButtonHeld() const {
  const auto& pads = InputDevices::current().gamepads();
  for (int s = 0; s < Gamepads::kMaxGamepads; ++s) {
    const Gamepad& p = pads.pad(s);
    if (!p.connected) continue;
    for (const auto& b : p.buttons)
      if (b.held || b.pressed) return true;
  }
  return false;
}
// The largest change by size, whatever its direction: -0.4 and 0.25 give 0.4. Without a connected
// pad it is 0.
float ActionInput::joystickMaxAxisChange() const {
  const auto& pads = InputDevices::current().gamepads();
  float most = 0.0f;
  for (int s = 0; s < Gamepads::kMaxGamepads; ++s) {
    const Gamepad& p = pads.pad(s);
    if (!p.connected) continue;
    for (int a = 0; a < Gamepad::kAxes; ++a) most = std::max(most, std::fabs(p.axisDelta(a)));
  }
  return most;
}
std::vector<std::string> ActionInput::joystickNames() const { return InputDevices::current().gamepads().names(); }

// ---- Elements

float ActionInput::readElement(const ControllerMap& map, const MapElement& e, bool& relative) const {
  const InputDevices& in = InputDevices::current();
  relative = false;
  float raw = 0.0f;
  bool isButton = e.kind == ElementKind::Button;
  switch (map.controllerKind) {
    case ControllerKind::Keyboard: {
      const Key k = static_cast<Key>(e.elementId);
      raw = in.keyboard().held(k) || in.keyboard().pressed(k) ? 1.0f : 0.0f;
      break;
    }
    case ControllerKind::Mouse:
      if (isButton) {
        raw = in.mouse().held(e.elementId) || in.mouse().pressed(e.elementId) ? 1.0f : 0.0f;
      } else {
        relative = true;
        switch (static_cast<MouseAxis>(e.elementId)) {
          case MouseAxis::X: raw = in.mouse().delta().x; break;
          case MouseAxis::Y: raw = in.mouse().delta().y; break;
          case MouseAxis::WheelX: raw = in.mouse().wheel().x; break;
          case MouseAxis::WheelY: raw = in.mouse().wheel().y; break;
        }
      }
      break;
    case ControllerKind::Joystick: {
      const Gamepad& p = in.gamepads().pad(map.controllerId);
      if (isButton) {
        const ButtonState& b = p.buttonAt(e.elementId);
        raw = b.held || b.pressed ? 1.0f : 0.0f;
      } else {
        raw = p.axisAt(e.elementId);
        // Values inside the dead zone become 0 and the others are not rescaled: with 0.15, a
        // reading of 0.1 gives 0 while 0.2 stays 0.2.
        if (std::fabs(raw) < config_.joystickDeadZone) raw = 0.0f;
      }
      break;
    }
    case ControllerKind::Custom: {
      // As an unsigned number a negative id becomes huge, so the single comparison below catches
      // it as well.
      const std::size_t id = static_cast<std::size_t>(map.controllerId);
      if (id >= custom_.size()) return 0.0f;
      raw = isButton ? (custom_[id]->button(e.elementId) ? 1.0f : 0.0f) : custom_[id]->axis(e.elementId);
      break;
    }
  }
  if (e.invert) raw = -raw;
  // For a button, Negative flips the sign: "A" bound as Negative and "D" as Positive give -1 and 1
  // on the same action.
  if (isButton) return e.contribution == AxisContribution::Negative ? -raw : raw;
  // For an axis, the contribution picks a half and returns it as a positive amount: a reading of
  // -0.7 gives 0 for Positive and 0.7 for Negative. Inversion came first, so an inverted axis
  // swaps its halves.
  switch (e.contribution) {
    case AxisContribution::Full: return raw;
    case AxisContribution::Positive: return std::max(raw, 0.0f);
    case AxisContribution::Negative: return std::max(-raw, 0.0f);
  }
  return raw;
}

void ActionInput::addJoystickMaps(int slot) {
  Player* p0 = player(0);
  if (!p0) return;
  for (const auto& t : config_.maps) {
    if (t.map.controllerKind != ControllerKind::Joystick) continue;
    // The template is copied for each pad, so two pads have maps of their own that differ in
    // controllerId.
    ControllerMap m = t.map;
    m.controllerId = slot;
    p0->maps_.push_back(std::move(m));
  }
  p0->applyLayout();
}

void ActionInput::syncJoysticks() {
  const Gamepads& pads = InputDevices::current().gamepads();
  for (int slot = 0; slot < Gamepads::kMaxGamepads; ++slot) {
    const bool now = pads.connected(slot);
    bool& known = knownPads_[static_cast<std::size_t>(slot)];
    // Only a change since the last call does anything, so the events are raised once per plug or
    // unplug.
    if (now == known) continue;
    known = now;
    if (now) {
      // Maps are in place before the connected event, so its handlers can already use them.
      addJoystickMaps(slot);
      controllerConnected.invokeEach([](std::exception_ptr e) { Log::exception(e); },
                                     ControllerEvent{ControllerKind::Joystick, slot, pads.pad(slot).name});
    } else {
      // Searches each player, not just player 0 who was given the maps, and does so before the
      // disconnected event is raised.
      for (Player* p : allPlayers_)
        std::erase_if(p->maps_, [slot](const ControllerMap& m) {
          return m.controllerKind == ControllerKind::Joystick && m.controllerId == slot;
        });
      controllerDisconnected.invokeEach([](std::exception_ptr e) { Log::exception(e); },
                                        ControllerEvent{ControllerKind::Joystick, slot, {}});
    }
  }
}

// ---- Listeners

ListenerToken ActionInput::addListener(Player& player, std::string_view action, EventKind kind, ActionCallback callback,
                                       ListenerOptions options) {
  const int id = actionId(action);
  if (id < 0 && kind != EventKind::AnyJustPressed) {
    // emplace reports an insertion only the first time, so an unknown name is logged once and not
    // at each attempt. The caller gets an empty token.
    if (loggedUnknown_.emplace(action).second)
      Log::error("[ActionInput] No action named \"" + std::string(action) + "\"; its listeners never fire");
    return {};
  }
  if (!callback) return {};
  listeners_.push_back(std::make_unique<Listener>(Listener{++nextListener_, &player, id, kind, options, std::move(callback)}));
  return ListenerToken{nextListener_};
}

ListenerToken ActionInput::addAnyJustPressedListener(Player& player, ActionCallback callback) {
  if (!callback) return {};
  listeners_.push_back(
      std::make_unique<Listener>(Listener{++nextListener_, &player, -1, EventKind::AnyJustPressed, {}, std::move(callback)}));
  return ListenerToken{nextListener_};
}

bool ActionInput::removeListener(ListenerToken token) {
  if (!token) return false;
  for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
    Listener& l = **it;
    // An entry already marked as removed is passed over, so a second removal during the same pass
    // returns false.
    if (l.id != token.id || !l.alive) continue;
    l.alive = false;
    // While a pass runs, the entry (maybe the running callback) stays until the pass ends.
    if (firing_ > 0)
      needsCompact_ = true;
    else
      listeners_.erase(it);
    return true;
  }
  return false;
}

std::size_t ActionInput::listenerCount() const {
  // Entries removed during a pass are still in the list, so only the live ones are counted.
  return static_cast<std::size_t>(std::count_if(listeners_.begin(), listeners_.end(), [](const auto& l) { return l->alive; }));
}

// Decides from the state of action `a` whether the listener fires this frame. Presses and releases
// are found by comparing `held` with the previous frame.
bool ActionInput::due(const Listener& l, const Player& p, int a) const {
  const Player::ActionState* s = p.state(a);
  if (!s) return false;
  const bool down = s->held && !s->prevHeld;
  const bool up = !s->held && s->prevHeld;
  constexpr double kEps = 1e-6;
  switch (l.kind) {
    case EventKind::JustPressed: return down;
    case EventKind::JustReleased: return up;
    case EventKind::JustPressedForTime:
      // True in the one frame in which the hold time crosses the limit: for 0.5 s, a step from
      // 0.49 to 0.51 fires and the next, from 0.51 on, does not. Both tests shift by the same
      // kEps, so a rounding error neither skips nor doubles the event.
      return s->held && s->prevHoldTime + kEps < l.options.time && s->holdTime + kEps >= l.options.time;
    case EventKind::PressedForTimeJustReleased:
      return up && s->lastPressDuration + kEps >= l.options.minTime && s->lastPressDuration - kEps <= l.options.maxTime;
    case EventKind::DoublePressJustReleased: return up && s->doublePress;
    case EventKind::Pressed: return s->held;
    case EventKind::AxisActive: return s->value != 0.0f;
    case EventKind::AnyJustPressed: return down;
  }
  return false;
}

void ActionInput::fire(Listener& l, Player& p, int a) {
  const Player::ActionState& s = p.states_[static_cast<std::size_t>(a)];
  ActionEventData d;
  d.player = &p;
  // A view into config_, not a copy: a callback that keeps the name beyond the call should copy
  // it.
  d.actionName = config_.actions[static_cast<std::size_t>(a)].name;
  d.actionId = a;
  d.kind = l.kind;
  d.buttonHeld = s.held;
  d.axisValue = s.value;
  d.axisDelta = s.value - s.prev;
  try {
    l.callback(d);
  } catch (...) {
    Log::exception(std::current_exception());
  }
}

void ActionInput::update(double now) {
  if (!ready_) return;
  now_ = now;
  syncJoysticks();
  for (auto& c : custom_) c->read();
  for (Player* p : allPlayers_) p->update(now, config_.doublePressWindow);

  ++firing_;
  // The count is taken before the pass, so a listener added by a callback waits for the next
  // update.
  const std::size_t n = listeners_.size();
  for (std::size_t i = 0; i < n && i < listeners_.size(); ++i) {
    // The list holds pointers, so this reference survives when a callback adds listeners and the
    // vector moves its storage.
    Listener& l = *listeners_[i];
    if (!l.alive) continue;
    if (l.kind == EventKind::AnyJustPressed) {
      // Can fire several times in a frame, once for each action that went down; the `alive` test
      // ends the loop if the callback removes its own listener.
      for (std::size_t a = 0; a < config_.actions.size() && l.alive; ++a)
        if (due(l, *l.player, static_cast<int>(a))) fire(l, *l.player, static_cast<int>(a));
    } else if (due(l, *l.player, l.actionId)) {
      fire(l, *l.player, l.actionId);
    }
  }
  --firing_;
  // firing_ is a counter, so an inner pass leaves the erasing to the outermost one, which may
  // still be running a removed callback.
  if (firing_ == 0 && needsCompact_) {
    std::erase_if(listeners_, [](const auto& l) { return !l->alive; });
    needsCompact_ = false;
  }
}

}  // namespace engine::actions
