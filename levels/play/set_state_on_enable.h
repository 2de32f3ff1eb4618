// Sets one layer state whenever it is enabled and, when configured, another whenever it is
// disabled.
#pragma once
#include <string>

#include "framework/lifecycle/initialization_behaviour.h"
#include "framework/states/layer_state.h"
#include "framework/states/state_manager.h"

namespace Vt::GameSDK::Levels {

class SetStateOnEnable : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(SetStateOnEnable, "Vt.GameSDK.Levels.SetStateOnEnable", Essentials::InitializationBehaviour<>)

 public:
  Essentials::LayerState toSet;
  // Skipped while its layer is blank.
  Essentials::LayerState toSetOnDisable;
  // Empty: the state manager is found by type alone.
  std::string stateManagerName;

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;

 private:
  Essentials::StateManager* stateManager = nullptr;
};

}  // namespace Vt::GameSDK::Levels
