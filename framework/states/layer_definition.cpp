/*
 * Moves one layer between named states and maintains the history that setFromStack walks back
 * through. Both routes end in setState, which settles the stack before the state and returns the
 * transition without notifying anyone.
 */
#include "framework/states/layer_definition.h"

#include <algorithm>

#include "engine/base/log.h"

namespace Vt::Essentials {

LayerDefinition::LayerDefinition(LayerDefinitionSettings s)
    : resetOnDisable(s.resetOnDisable),
      _layer(std::move(s.layer)),
      _state(std::move(s.state)),
      _allowedStates(std::move(s.allowedStates)),
      _clearStackOnEmptyStateSet(s.clearStackOnEmptyStateSet),
      _cropStackLoops(s.cropStackLoops),
      _allowSameStateTransitions(s.allowSameStateTransitions) {}

bool LayerDefinition::checkIfStateIsAllowed(const std::string& newState) const {
  if (_allowedStates.empty() || newState.empty()) return true;
  if (std::find(_allowedStates.begin(), _allowedStates.end(), newState) != _allowedStates.end()) return true;
  engine::Log::warning("State " + newState + " in layer " + _layer + " is not in list of allowed states");
  return false;
}

// Relies on init having stored the start state; until then _startState is empty. No transition is
// produced.
void LayerDefinition::reset() {
  if (!resetOnDisable) return;
  _state = _startState;
  _stack.clear();
}

LayerStateTransition LayerDefinition::setState(const std::string& newState, bool oldStateToStack) {
  // Tested before the stack is touched, so an ignored set leaves the history as it was.
  if (newState == _state && !_allowSameStateTransitions) return {};
  if (_clearStackOnEmptyStateSet && newState.empty()) _stack.clear();
  // With stack A, B, C and current state D, setting B pops C and B and leaves A.
  if (_cropStackLoops && std::find(_stack.begin(), _stack.end(), newState) != _stack.end()) {
    // Back to the topmost occurrence, which goes too; the state being left is not pushed.
    while (!_stack.empty()) {
      const bool found = _stack.back() == newState;
      _stack.pop_back();
      if (found) break;
    }
  } else if (oldStateToStack && !_state.empty()) {
    _stack.push_back(_state);
  }
  // Built before _state is overwritten, because it carries the old state.
  LayerStateTransition transition(_layer, _state, newState);
  _state = newState;
  checkIfStateIsAllowed(newState);  // warns only; the state is set anyway
  return transition;
}

// An empty stack leads to the empty state. Passing false keeps the state being left out of the
// history.
LayerStateTransition LayerDefinition::setFromStack() {
  std::string newState;
  if (!_stack.empty()) {
    newState = std::move(_stack.back());
    _stack.pop_back();
  }
  return setState(newState, false);
}

}  // namespace Vt::Essentials
