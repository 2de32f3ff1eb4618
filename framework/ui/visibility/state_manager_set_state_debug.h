// Debugging aid: performs one configured state change each time `setState` is raised.
#pragma once
#include <string>

#include "framework/lifecycle/initialization_behaviour.h"
#include "framework/states/layer_state.h"
#include "framework/states/state_manager.h"

namespace Vt::Essentials {

class StateManager_SetStateDebug : public InitializationBehaviour<> {
  ENGINE_TYPE(StateManager_SetStateDebug, "Vt.Essentials.StateManager_SetStateDebug", InitializationBehaviour<>)

 public:
  engine::Ref<StateManager> stateManager;
  std::string stateManagerName;
  LayerState toSet;
  bool oldLayerToStack = false;
  bool fromStack = false;
  // The trigger: lowered by the next frame step, which performs the change.
  bool setState = false;

  StateManager_SetStateDebug() = default;
  StateManager_SetStateDebug(const StateManager_SetStateDebug& o)
      : InitializationBehaviour<>(o),
        stateManagerName(o.stateManagerName),
        toSet(o.toSet),
        oldLayerToStack(o.oldLayerToStack),
        fromStack(o.fromStack) {}

  static void reflect(engine::TypeBuilder<StateManager_SetStateDebug>& t);

 protected:
  engine::Routine awakeEx() override;
  void onFrame() override;

 private:
  bool warnedMissing_ = false;
};

}  // namespace Vt::Essentials
