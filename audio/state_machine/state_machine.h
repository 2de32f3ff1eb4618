// A small event-driven state machine: states with optional enter and exit actions,
// transitions keyed by (state, event) with an optional action, Fire(event) to take one, and a
// Graphviz export. Configured once by chained calls; main thread only.
#pragma once
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"

namespace Vt::GameSDK::StateMachine {

namespace detail {
// Text for log lines, exceptions and graph labels, from the first form that compiles: a toString()
// found for the type, then stream output, then the number behind the value. A scoped enum with
// neither of the first two prints its underlying value, so an enumerator equal to 2 becomes "2".
template <class T>
std::string text(const T& v) {
  if constexpr (requires { toString(v); }) {
    return std::string(toString(v));
  } else if constexpr (requires(std::ostringstream& o) { o << v; }) {
    std::ostringstream o;
    o << v;
    return o.str();
  } else {
    return std::to_string(static_cast<long long>(v));
  }
}
}  // namespace detail

template <class S, class E>
class StateMachine {
 public:
  using Action = std::function<void()>;
  using Equal = std::function<bool(const S&, const S&)>;
  using EventEqual = std::function<bool(const E&, const E&)>;
  using LogCallback = std::function<void(const S&, const S&, const E&)>;

  struct State;
  struct Transition {
    E event;
    // Fire() takes only the value and the enter action from this copy. The next Fire() looks the
    // state up again in states_, so transitions added to the target later still work.
    std::shared_ptr<State> toState;  // a copy of the target's record when the transition was added
    Action onTransition;
  };
  struct State {
    S value;
    Action onEnter;
    Action onExit;
    std::optional<std::vector<Transition>> transitions;
  };

  // Pass both state hooks or neither: with a getter alone, writes land in stateValue_ while reads
  // keep coming from the getter.
  explicit StateMachine(std::function<S()> getState = nullptr, std::function<void(S)> setState = nullptr,
                        Equal stateEqual = nullptr, EventEqual eventEqual = nullptr)
      : getStateValue_(std::move(getState)),
        setStateValue_(std::move(setState)),
        stateEqual_(stateEqual ? std::move(stateEqual) : Equal([](const S& a, const S& b) { return a == b; })),
        eventEqual_(eventEqual ? std::move(eventEqual) : EventEqual([](const E& a, const E& b) { return a == b; })) {}

  [[nodiscard]] S CurrentStateValue() const { return getStateValue_ ? getStateValue_() : stateValue_; }
  void setCurrentStateValue(const S& s) {
    if (setStateValue_)
      setStateValue_(s);
    else
      stateValue_ = s;
  }

  // Moves the machine without running exit or enter actions and without checking that the state
  // was added. An unknown value shows up at the next Fire(), where GetState() throws.
  StateMachine& SetState(const S& s) {
    setCurrentStateValue(s);
    return *this;
  }

  // The first registration of a value wins; a repeat is logged and its actions are dropped.
  StateMachine& AddState(const S& s, Action onEnter = nullptr, Action onExit = nullptr) {
    for (const State& st : states_)
      if (stateEqual_(st.value, s)) {
        engine::Log::info("State Machine already contains a state " + detail::text(s) + "!");
        return *this;
      }
    states_.push_back(State{s, std::move(onEnter), std::move(onExit), std::nullopt});
    return *this;
  }

  // Both states must have been added before, otherwise GetState() throws. A state holds one
  // transition per event: a second one for the same event is logged and ignored, even if it leads
  // elsewhere.
  StateMachine& AddTransition(const S& from, const S& to, const E& event, Action onTransition = nullptr) {
    auto [fromState, index] = GetState(from);
    // GetState() hands back a copy, so the index is what leads to the stored record that must
    // change.
    State& record = states_[index];
    if (!record.transitions) record.transitions.emplace();
    for (const Transition& t : *record.transitions)
      if (eventEqual_(t.event, event)) {
        engine::Log::info("There is already a transition from state " + detail::text(from) + " with event " +
                          detail::text(event) + " to state " + detail::text(to) + "!");
        return *this;
      }
    auto [target, targetIndex] = GetState(to);
    (void)targetIndex;
    states_[index].transitions->push_back(Transition{event, std::make_shared<State>(target), std::move(onTransition)});
    return *this;
  }

  // Runs the exit action, the transition's action and the target's enter action, and only then
  // stores the new state. During all three CurrentStateValue() still gives the old state, unless
  // an action sets it, and an action that throws leaves the target unstored. An event without a
  // transition is logged and changes nothing.
  StateMachine& Fire(const E& event) {
    const S from = CurrentStateValue();
    auto [state, index] = GetState(from);
    (void)index;
    const Transition* found = nullptr;
    if (state.transitions)
      for (const Transition& t : *state.transitions)
        if (eventEqual_(t.event, event)) {
          found = &t;
          break;
        }
    if (!found) {
      engine::Log::info("No transition from state " + detail::text(from) + " with event " + detail::text(event) +
                        " found!");
      return *this;
    }
    // Copies: an action may reconfigure the machine.
    const Transition t = *found;
    const Action exit = state.onExit;
    if (exit) exit();
    if (t.onTransition) t.onTransition();
    if (t.toState->onEnter) t.toState->onEnter();
    setCurrentStateValue(t.toState->value);
    // Called after the state is stored, so the callback can already read the new one. Ignored
    // events do not reach it.
    if (logCallback_) logCallback_(from, t.toState->value, event);
    return *this;
  }

  // The first state with that value and its index; throws when there is none.
  std::pair<State, std::size_t> GetState(const S& value) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
      if (stateEqual_(states_[i].value, value)) return {states_[i], i};
    throw engine::InvalidOperationError("No state " + detail::text(value) + " found!");
  }

  void SetLogCallback(LogCallback cb) { logCallback_ = std::move(cb); }

  [[nodiscard]] std::string ToDot(std::function<std::string(const S&)> stateLabel = nullptr,
                                  std::function<std::string(const E&)> transitionLabel = nullptr) const {
    auto quote = [](const std::string& label) {
      std::string q(1, '"');
      q.append(label);
      q.push_back('"');
      return q;
    };
    auto sl = [&](const S& s) { return quote(stateLabel ? stateLabel(s) : detail::text(s)); };
    auto tl = [&](const E& e) { return quote(transitionLabel ? transitionLabel(e) : detail::text(e)); };
    std::string out = "digraph G \n{\n";
    out += "    _initial[ label = \"\", shape = point ]\n";
    // The arrow from the start point leads to the state at the time of export, not to a configured
    // starting state.
    out += "    _initial -> " + sl(CurrentStateValue()) + "\n";
    for (const State& s : states_) {
      if (s.transitions && !s.transitions->empty()) {
        for (const Transition& t : *s.transitions)
          out += "    " + sl(s.value) + " -> " + sl(t.toState->value) + " [ label = " + tl(t.event) + " ]\n";
      } else {
        // A state without outgoing transitions gets a line of its own, so it appears in the graph
        // even when nothing leads to it.
        out += "    " + sl(s.value) + "\n";
      }
    }
    out += "}\n";
    return out;
  }

  void CopyToClipboard(std::function<std::string(const S&)> = nullptr, std::function<std::string(const E&)> = nullptr) const {}

  [[nodiscard]] const std::vector<State>& states() const { return states_; }

 private:
  // Without hooks or a SetState() call the machine starts at S{}, which for an enum is the value
  // 0. That state must have been added before the first Fire().
  S stateValue_{};
  std::function<S()> getStateValue_;
  std::function<void(S)> setStateValue_;
  std::vector<State> states_;
  Equal stateEqual_;
  EventEqual eventEqual_;
  LogCallback logCallback_;
};

}  // namespace Vt::GameSDK::StateMachine
