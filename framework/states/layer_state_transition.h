// One change of a layer's state (from, to), and the patterns subscribers compare it with:
// either side can be a specific state, any state, or any state but one.
#pragma once
#include <string>

#include "framework/states/layer_state.h"

namespace Vt::Essentials {

struct LayerStateTransition {
  enum class StateSelector : int { Specific = 0, Any = 1, AnyBut = 2 };

  std::string Layer;
  StateSelector _stateFromSelector = StateSelector::Specific;
  std::string StateFrom;
  StateSelector _stateToSelector = StateSelector::Specific;
  std::string StateTo;
  // Set by the state manager when the change popped the layer's stack.
  bool TransitionedFromStack = false;

  // The invalid transition (nothing changed).
  LayerStateTransition() = default;
  LayerStateTransition(std::string layer, std::string stateFrom, std::string stateTo)
      : Layer(std::move(layer)), StateFrom(std::move(stateFrom)), StateTo(std::move(stateTo)) {}
  LayerStateTransition(std::string layer, StateSelector stateFromSelector, StateSelector stateToSelector,
                       std::string stateFrom, std::string stateTo)
      : Layer(std::move(layer)),
        _stateFromSelector(stateFromSelector),
        StateFrom(std::move(stateFrom)),
        _stateToSelector(stateToSelector),
        StateTo(std::move(stateTo)) {}

  bool valid() const { return !detail::isNullOrWhiteSpace(Layer); }

  // Pattern matching, not identity: equal layers and both sides matching by their selectors.
  // TransitionedFromStack is not compared. No hash, like LayerState.
  friend bool operator==(const LayerStateTransition& a, const LayerStateTransition& b);

  // Every transition of the layer into the state (invalid, with an error, without a layer).
  static LayerStateTransition fromAnyToSpecific(const LayerState& specificToState);
  // Every transition of the layer into any other state.
  static LayerStateTransition fromAnyToAnyBut(const LayerState& anyButState);

  // "Layer: From -> To" for log lines.
  std::string describe() const;
};

}  // namespace Vt::Essentials
