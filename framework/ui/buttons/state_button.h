// Buttons that switch a layer of the state manager (or pop its stack) and can grey themselves
// out while their state, or any of a list of states, is set.
#pragma once
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "framework/states/layer_state.h"
#include "framework/states/state_manager.h"
#include "framework/ui/buttons/vt_button.h"
#include "framework/ui/interactability/interactability_handler.h"

namespace Vt::Essentials {

class StateButton : public VtButton<StateManager> {
  ENGINE_TYPE(StateButton, "Vt.Essentials.StateButton", VtButton<>)

 public:
  static void reflect(engine::TypeBuilder<StateButton>& t);

  std::string layer;
  bool setFromStack = false;
  std::string state;
  bool pushCurrentStateToStack = false;
  bool disabledWhenStateSet = false;

  StateManager* stateManager() const { return Source.get(); }
  InteractabilityHandler* handler() const { return interactabilityHandler.get(); }
  // What a click does (also reachable without the control).
  void click() { onClicked(); }

 protected:
  void onClicked() override;
  void onServiceChanged() override;
  InteractabilityHandler& findOrAddHandler();

  engine::Ref<InteractabilityHandler> interactabilityHandler;
};

class StateButton_AdditionalDisabledStates : public StateButton {
  ENGINE_TYPE(StateButton_AdditionalDisabledStates, "Vt.Essentials.StateButton_AdditionalDisabledStates", StateButton)

 public:
  std::vector<LayerState> disabledWhenInStates;

 protected:
  void onServiceChanged() override;
};

}  // namespace Vt::Essentials
