// Undoes a pause that arrives before the run took its first step: at the end of that frame
// the simulate state is set again. A pause after the first step stays.
#pragma once
#include "framework/lifecycle/initialization_behaviour.h"
#include "framework/states/layer_state.h"
#include "framework/states/layer_state_transition.h"
#include "framework/states/state_manager.h"

namespace Vt::GameSDK::Levels {

class AutoUnpauseSimulationWhenPausedInStep0 : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(AutoUnpauseSimulationWhenPausedInStep0, "Vt.GameSDK.Levels.AutoUnpauseSimulationWhenPausedInStep0",
              Essentials::InitializationBehaviour<>)

 public:
  Essentials::LayerState pauseState;
  Essentials::LayerState simulateState;
  [[nodiscard]] bool shouldUnpause() const { return shouldUnpause_; }

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;
  void onLateFrame() override;

 private:
  void onLayerStateChanged(const Essentials::LayerStateTransition& t);
  Essentials::StateManager* stateManager = nullptr;
  bool subscribed_ = false;
  bool shouldUnpause_ = false;
};

}  // namespace Vt::GameSDK::Levels
