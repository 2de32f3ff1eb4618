// Instructions on StateManager layers: "Layer:State" sets a state, or waits until it is set.
#pragma once
#include <string>

#include "framework/states/state_manager.h"
#include "levels/instruction_machine/coroutine_instruction_handler.h"

namespace Vt::GameSDK::InstructionMachine {

class ALayerStateCoroutineInstructionHandler : public CoroutineInstructionHandler {
  ENGINE_TYPE(ALayerStateCoroutineInstructionHandler,
              "Vt.GameSDK.InstructionMachine.ALayerStateCoroutineInstructionHandler", CoroutineInstructionHandler)

 public:
  static void reflect(engine::TypeBuilder<ALayerStateCoroutineInstructionHandler>& t);

  ALayerStateCoroutineInstructionHandler() = default;
  ALayerStateCoroutineInstructionHandler(const ALayerStateCoroutineInstructionHandler& o)
      : CoroutineInstructionHandler(o), stateManagerName(o.stateManagerName) {}

  // Empty: the first StateManager found by type.
  std::string stateManagerName;

 protected:
  // Looked up on first use and kept; throws when there is none (the routine fails).
  Essentials::StateManager& requireStateManager();
  engine::Ref<Essentials::StateManager> stateManager;
};

class SetLayerStateCoroutineInstructionHandler : public ALayerStateCoroutineInstructionHandler {
  ENGINE_TYPE(SetLayerStateCoroutineInstructionHandler,
              "Vt.GameSDK.InstructionMachine.SetLayerStateCoroutineInstructionHandler",
              ALayerStateCoroutineInstructionHandler)

 public:
  engine::Routine execute(Machine* machine, Instruction instruction) override;
};

}  // namespace Vt::GameSDK::InstructionMachine

class WaitLayerStateSetCoroutineInstructionHandler
    : public Vt::GameSDK::InstructionMachine::ALayerStateCoroutineInstructionHandler {
  ENGINE_TYPE(WaitLayerStateSetCoroutineInstructionHandler, "WaitLayerStateSetCoroutineInstructionHandler",
              Vt::GameSDK::InstructionMachine::ALayerStateCoroutineInstructionHandler)

 public:
  engine::Routine execute(Vt::GameSDK::InstructionMachine::Machine* machine,
                          Vt::GameSDK::InstructionMachine::Instruction instruction) override;
};
