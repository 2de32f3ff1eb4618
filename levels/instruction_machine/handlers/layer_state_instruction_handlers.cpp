/*
 * Sets a state on a StateManager layer, or polls until it is set. Both instructions split their
 * text with parseLayerState and reach the manager through requireStateManager, which looks it up
 * when first needed.
 */
#include "levels/instruction_machine/handlers/layer_state_instruction_handlers.h"

#include "engine/base/exceptions.h"
#include "levels/instruction_machine/handlers/instruction_parameters.h"

namespace Vt::GameSDK::InstructionMachine {

void ALayerStateCoroutineInstructionHandler::reflect(engine::TypeBuilder<ALayerStateCoroutineInstructionHandler>& t) {
  t.field("stateManagerName", &ALayerStateCoroutineInstructionHandler::stateManagerName);
}

Essentials::StateManager& ALayerStateCoroutineInstructionHandler::requireStateManager() {
  // The call's result is discarded, not awaited, so the reference must be filled when it returns.
  // A failed lookup is not remembered; the next call tries again.
  if (!stateManager) (void)getService(stateManager, stateManagerName, false, true, false);
  if (!stateManager) throw engine::NullReferenceError("No StateManager for " + hierarchyPath());
  return *stateManager;
}

engine::Routine SetLayerStateCoroutineInstructionHandler::execute(Machine* machine, Instruction instruction) {
  std::string layer, state;
  parseLayerState(instruction.parameters, layer, state);
  requireStateManager().set(layer, state, false);
  advance(*machine);
  co_return;
}

}  // namespace Vt::GameSDK::InstructionMachine

engine::Routine WaitLayerStateSetCoroutineInstructionHandler::execute(
    Vt::GameSDK::InstructionMachine::Machine* machine, Vt::GameSDK::InstructionMachine::Instruction instruction) {
  std::string layer, state;
  // The test comes before the first yield, so a state already set advances without waiting.
  // "Layer" alone waits for the empty state.
  Vt::GameSDK::InstructionMachine::parseLayerState(instruction.parameters, layer, state);
  while (!requireStateManager().isSet(layer, state)) co_yield nullptr;
  advance(*machine);
}
