// Named layers, each with one current string state, optional allowed states and a stack of
// previous states. Changes reach subscribers at once, in order-key order, and dependants of
// the state manager through its deferred refresh.
#pragma once
#include <string>
#include <vector>

#include "framework/lifecycle/initialization_behaviour.h"
#include "framework/states/layer_definition.h"
#include "framework/states/layer_state.h"
#include "framework/states/layer_state_subscribers.h"
#include "framework/states/layer_state_transition.h"

namespace Vt::Essentials {

class StateManager : public InitializationBehaviour<> {
  ENGINE_TYPE(StateManager, "Vt.Essentials.StateManager", InitializationBehaviour<>)

 public:
  StateManager() = default;
  // A copy takes the authored layers; subscribers stay with the original.
  StateManager(const StateManager& other) : InitializationBehaviour<>(other), layerDefinitions(other.layerDefinitions) {}

  // Authored; list order decides which definition a name finds.
  std::vector<LayerDefinition> layerDefinitions;

  void set(const std::string& layer, const std::string& state, bool oldStateToStack = false);
  void set(const LayerState& state, bool oldLayerToStack = false) { set(state.Layer, state.State, oldLayerToStack); }
  void setFromStack(const std::string& layer);

  // The empty string for an undefined layer (after the lookup error).
  const std::string& getState(const std::string& layer);
  // Top of the stack, or the empty string.
  const std::string& getPreviousState(const std::string& layer);

  // Whether the layer is in `state`; wasError: the layer is undefined or the state not allowed.
  bool isSet(const std::string& layer, const std::string& state, bool& wasError);
  bool isSet(const LayerState& layerState, bool& wasError) { return isSet(layerState.Layer, layerState.State, wasError); }
  bool isSet(const std::string& layer, const std::string& state) {
    bool wasError = false;
    return isSet(layer, state, wasError);
  }
  bool isSet(const LayerState& layerState) { return isSet(layerState.Layer, layerState.State); }

  // LayerStateChanged. The member form reads the owner's order key (ILayerStateCallbackOrder,
  // else -1) at subscription and at unsubscription.
  template <auto Method, class T>
  void subscribeLayerStateChanged(T* owner) {
    subscribers_.subscribe(OnLayerStateChanged::member<Method>(owner), LayerStateSubscribers::orderKeyOf(owner));
  }
  template <auto Method, class T>
  void unsubscribeLayerStateChanged(T* owner) {
    subscribers_.unsubscribe(OnLayerStateChanged::member<Method>(owner), LayerStateSubscribers::orderKeyOf(owner));
  }
  void subscribeLayerStateChanged(OnLayerStateChanged callback, int orderKey = LayerStateSubscribers::kDefaultOrder) {
    subscribers_.subscribe(callback, orderKey);
  }
  void unsubscribeLayerStateChanged(OnLayerStateChanged callback,
                                    int orderKey = LayerStateSubscribers::kDefaultOrder) {
    subscribers_.unsubscribe(callback, orderKey);
  }
  const LayerStateSubscribers& layerStateSubscribers() const { return subscribers_; }

  // The first definition of the layer, or null after logging the lookup error.
  LayerDefinition* findLayer(const std::string& layer);

 protected:
  engine::Routine awakeEx() override;
  void onDisableEx() override;

 private:
  void deliver(LayerStateTransition& transition, bool fromStack);

  LayerStateSubscribers subscribers_;
};

}  // namespace Vt::Essentials
