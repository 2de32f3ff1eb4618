/*
 * Shows or hides the children according to a logical expression over the layer states of a state
 * manager. A service change leads through checkNewVisibility to evaluateVisibility, which lets the
 * parser split the condition and asks layerState_EvalFunction about the terms. The result goes to
 * setVisible of the base.
 */
#include "framework/ui/visibility/state_visibility.h"

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/loop/application.h"

namespace Vt::Essentials {

void StateVisibility::reflect(engine::TypeBuilder<StateVisibility>& t) {
  t.field("stateManager", &StateVisibility::stateManager);
  t.field("stateManagerName", &StateVisibility::stateManagerName);
  t.field("visibilityCondition", &StateVisibility::visibilityCondition);
  t.field("checkIfConditionIsValid", &StateVisibility::checkIfConditionIsValid);
}

engine::Routine StateVisibility::awakeEx() {
  // The lookup has to finish before the check below, because evaluating a term without a state
  // manager throws.
  co_yield WaitAll{Visibility<>::awakeEx(), getService(stateManager, stateManagerName, false, true, true)};
  // The value is thrown away; the call is made for its errors, so that a bad condition shows up at
  // start-up in the editor and not at the first state change.
  if (checkIfConditionIsValid && engine::Application::isEditor()) (void)evaluateVisibility();
}

void StateVisibility::onServiceChanged() {
  Visibility<>::onServiceChanged();
  checkNewVisibility();
}

void StateVisibility::checkNewVisibility() {
  try {
    // Two failures end differently: if the evaluation throws, setVisible is not reached and the
    // current visibility stays, whereas a failed term yields false and is applied like any other
    // false.
    setVisible(evaluateVisibility());
  } catch (const std::exception& e) {
    engine::Log::error(std::string(e.what()) + " SceneObject:" + sceneObject().name(), &sceneObject());
  } catch (...) {
    engine::Log::error(engine::describeException(std::current_exception()) + " SceneObject:" + sceneObject().name(),
                       &sceneObject());
  }
}

LogicalExpressionEvalFunctionOutput StateVisibility::layerState_EvalFunction(const LayerState& arg) {
  if (!stateManager)
    throw engine::InvalidOperationError("[StateVisibility] No state manager to evaluate '" + visibilityCondition +
                                        "'.");
  LogicalExpressionEvalFunctionOutput out;
  // The answer and the error flag travel together, so a term that is false can be told from one
  // that could not be evaluated.
  out.retValue = stateManager->isSet(arg.Layer, arg.State, out.wasError);
  return out;
}

bool StateVisibility::evaluateVisibility() {
  bool value = false;
  // For "Ingame:BuildMode|Ingame:TacticMode" the parse function makes a LayerState of a term and
  // the lambda answers it from the state manager; `value` is used only when the call reports
  // success.
  const bool ok = LogicalExpressionParser<LayerState>::evaluateExpression(
      visibilityCondition, &LayerState::layerStateParseFunction,
      [this](const LayerState& s) { return layerState_EvalFunction(s); }, value);
  if (ok) return value;
  engine::Log::error("Failed to evaluate state expression '" + visibilityCondition + "' on SceneObject " +
                         sceneObject().name(),
                     &sceneObject());
  return false;
}

}  // namespace Vt::Essentials
