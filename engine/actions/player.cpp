/*
 * Turns the elements of a player's controller maps into one state per action and answers queries
 * from it. update() reads the elements through the owning ActionInput, keeps one value per action,
 * then shifts the old state into the previous fields and derives hold times and double presses.
 * The getters only read that state, so a button edge stays visible until the next update(). States
 * are indexed by action id, and an id outside the range, such as -1 for an unknown name, reads as
 * up or 0.
 */
#include "engine/actions/player.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/action_input.h"

namespace engine::actions {

Player::Player(ActionInput& owner, int id, std::string name, bool system)
    : owner_(owner), id_(id), name_(std::move(name)), system_(system) {}

int Player::joystickCount() const {
  int n = 0;
  // Slots are taken from the maps, so a joystick without a map is not counted. Joystick maps with
  // ids 0, 0 and 1 give 2.
  for (std::size_t i = 0; i < maps_.size(); ++i) {
    const auto& m = maps_[i];
    if (m.controllerKind != ControllerKind::Joystick) continue;
    bool first = true;  // count each slot once
    for (std::size_t j = 0; j < i; ++j)
      if (maps_[j].controllerKind == ControllerKind::Joystick && maps_[j].controllerId == m.controllerId) first = false;
    if (first) ++n;
  }
  return n;
}

int Player::idOf(std::string_view action) const { return owner_.actionId(action); }

const Player::ActionState* Player::state(int actionId) const {
  return actionId >= 0 && static_cast<std::size_t>(actionId) < states_.size() ? &states_[static_cast<std::size_t>(actionId)]
                                                                               : nullptr;
}

bool Player::getButton(int a) const {
  const auto* s = state(a);
  return s && s->held;
}
bool Player::getButtonDown(int a) const {
  const auto* s = state(a);
  return s && s->held && !s->prevHeld;
}
bool Player::getButtonUp(int a) const {
  const auto* s = state(a);
  return s && !s->held && s->prevHeld;
}
float Player::getAxis(int a) const {
  const auto* s = state(a);
  return s ? s->value : 0.0f;
}
float Player::getAxisPrev(int a) const {
  const auto* s = state(a);
  return s ? s->prev : 0.0f;
}
bool Player::axisIsRelative(int a) const {
  const auto* s = state(a);
  return s && s->relative;
}
double Player::holdTime(int a) const {
  const auto* s = state(a);
  return s ? s->holdTime : -1.0;
}

void Player::disableAllMaps() {
  // Only enabled changes here and in enableCategory(); layoutActive keeps its value, and update()
  // needs both to be true.
  for (auto& m : maps_) m.enabled = false;
}

void Player::enableCategory(std::string_view category) {
  for (auto& m : maps_)
    if (m.category == category) m.enabled = true;
}

CustomController* Player::findCustomController(std::string_view tag) const {
  for (auto* c : custom_)
    if (c->tag() == tag) return c;
  return nullptr;
}

void Player::update(double now, double doublePressWindow) {
  const auto actions = owner_.actions();
  const std::size_t count = std::min(states_.size(), actions.size());
  // One pass over the elements: each action meets its elements in map order, then element
  // order, and keeps the first of the strongest values.
  strongest_.assign(count, Strongest{});
  for (const auto& m : maps_) {
    if (!m.enabled || !m.layoutActive) continue;
    for (const auto& e : m.elements) {
      if (!e.enabled || e.actionId < 0 || static_cast<std::size_t>(e.actionId) >= count) continue;
      bool rel = false;
      const float v = owner_.readElement(m, e, rel);
      Strongest& best = strongest_[static_cast<std::size_t>(e.actionId)];
      // Values compete and do not add up: +1 followed by -1 leaves +1, not 0. The strict
      // comparison keeps the earlier element on a tie.
      if (std::fabs(v) > std::fabs(best.value)) best = {v, rel};
    }
  }
  for (std::size_t a = 0; a < count; ++a) {
    ActionState& s = states_[a];
    const float best = strongest_[a].value;
    const bool relative = strongest_[a].relative;
    // The old values must be saved before the new ones are written, or getButtonDown() and
    // getButtonUp() would see no change.
    s.prev = s.value;
    s.prevHeld = s.held;
    s.prevHoldTime = s.holdTime;
    if (actions[a].type == ActionType::Button) {
      // A strength of exactly 0.5 is still up, and the sign does not matter.
      s.held = std::fabs(best) > 0.5f;
      s.value = s.held ? 1.0f : 0.0f;
    } else {
      s.value = std::clamp(best, -1e6f, 1e6f);
      // An axis action counts as held at any value other than 0, so it has edges and hold times
      // too.
      s.held = s.value != 0.0f;
    }
    s.relative = relative;
    if (s.held && !s.prevHeld) {
      s.pressStart = now;
      s.holdTime = 0.0;
      // A second press soon after the first makes a double press; a third starts anew.
      s.doublePress = now - s.lastPressStart <= doublePressWindow + 1e-9;
      // With a window of 0.3, presses at 1.0, 1.2 and 1.4 make the second a double press. The far
      // past time stored then keeps the third from pairing with it, and the third becomes a new
      // first press.
      s.lastPressStart = s.doublePress ? -1e9 : now;
    } else if (s.held) {
      s.holdTime = now - s.pressStart;
    } else {
      // Runs only in the update that sees the release, while pressStart still belongs to the press
      // that ended.
      if (s.prevHeld) s.lastPressDuration = now - s.pressStart;
      s.holdTime = -1.0;
    }
  }
}

}  // namespace engine::actions
