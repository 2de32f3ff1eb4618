// One layer of a state manager: its current state, the states it allows, the stack of
// previous states and the rules for pushing, cropping and clearing that stack.
#pragma once
#include <string>
#include <vector>

#include "framework/states/layer_state_transition.h"

namespace Vt::Essentials {

// What is authored for a layer; the defaults are those of a new definition.
struct LayerDefinitionSettings {
  std::string layer;
  std::string state;  // the initial state
  std::vector<std::string> allowedStates;  // empty: every state is allowed
  bool clearStackOnEmptyStateSet = false;
  bool cropStackLoops = true;
  bool allowSameStateTransitions = false;
  bool resetOnDisable = false;
};

class LayerDefinition {
 public:
  LayerDefinition() = default;
  explicit LayerDefinition(LayerDefinitionSettings settings);

  const std::string& layer() const { return _layer; }
  const std::string& state() const { return _state; }
  const std::vector<std::string>& allowedStates() const { return _allowedStates; }
  bool clearStackOnEmptyStateSet() const { return _clearStackOnEmptyStateSet; }
  bool cropStackLoops() const { return _cropStackLoops; }
  bool allowSameStateTransitions() const { return _allowSameStateTransitions; }
  // Previous states, most recent at the back.
  const std::vector<std::string>& stack() const { return _stack; }
  const std::string& startState() const { return _startState; }

  // True for an empty list, an empty state or a listed state; otherwise warns and is false.
  bool checkIfStateIsAllowed(const std::string& newState) const;

  // For the state manager.
  void init() { _startState = _state; }
  // Back to the start state with an empty stack when resetOnDisable is set.
  void reset();
  // The transition made, or the invalid one when nothing changed.
  LayerStateTransition setState(const std::string& newState, bool oldStateToStack);
  LayerStateTransition setFromStack();

  bool resetOnDisable = false;

 private:
  std::string _layer;
  std::string _state;
  std::vector<std::string> _allowedStates;
  bool _clearStackOnEmptyStateSet = false;
  bool _cropStackLoops = true;
  bool _allowSameStateTransitions = false;
  std::vector<std::string> _stack;
  std::string _startState;
};

}  // namespace Vt::Essentials
