// Shows its children while a condition over layer states holds, e.g.
// "Ingame:BuildMode|Ingame:TacticMode"; refreshed one deferred update after each change of
// the state manager.
#pragma once
#include <string>

#include "framework/states/layer_state.h"
#include "framework/states/logical_expression_parser.h"
#include "framework/states/state_manager.h"
#include "framework/ui/visibility/visibility.h"

namespace Vt::Essentials {

class StateVisibility : public Visibility<> {
  ENGINE_TYPE(StateVisibility, "Vt.Essentials.StateVisibility", Visibility<>)

 public:
  engine::Ref<StateManager> stateManager;
  // Empty matches any state manager.
  std::string stateManagerName;
  // Terms "Layer:State" joined with & | ! ( ).
  std::string visibilityCondition;
  // Evaluate once at the end of start-up when running inside the editor.
  bool checkIfConditionIsValid = true;

  StateVisibility() = default;
  StateVisibility(const StateVisibility& o)
      : Visibility<>(o),
        stateManagerName(o.stateManagerName),
        visibilityCondition(o.visibilityCondition),
        checkIfConditionIsValid(o.checkIfConditionIsValid) {}

  // The condition's value; false (after an error line) when the last evaluated term failed.
  // A malformed condition or a missing state manager throws.
  bool evaluateVisibility();

  static void reflect(engine::TypeBuilder<StateVisibility>& t);

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;
  void checkNewVisibility();
  LogicalExpressionEvalFunctionOutput layerState_EvalFunction(const LayerState& arg);
};

}  // namespace Vt::Essentials
