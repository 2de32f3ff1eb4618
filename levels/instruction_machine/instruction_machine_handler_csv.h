// The one entry point for scripted sequences: parses the bundled instruction scripts at
// start-up and runs one named block at a time on the scene's machine, with the handlers
// found under this object; reports each block's end and aborts it when the scene changes.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/builtin_resources.h"
#include "framework/singletons/singleton_initialization_behaviour.h"
#include "framework/states/state_manager.h"
#include "levels/instruction_machine/coroutine_instruction_dispatcher.h"
#include "levels/instruction_machine/csv/csv_instruction_block_line.h"
#include "levels/instruction_machine/machine.h"

class InstructionMachineHandler_CSV : public Vt::Essentials::SingletonInitializationBehaviour<InstructionMachineHandler_CSV> {
  ENGINE_TYPE(InstructionMachineHandler_CSV, "InstructionMachineHandler_CSV",
              Vt::Essentials::SingletonInitializationBehaviour<InstructionMachineHandler_CSV>)

 public:
  using FinalizeCallback = std::function<void(const std::string& blockName, bool finished)>;

  static void reflect(engine::TypeBuilder<InstructionMachineHandler_CSV>& t);

  InstructionMachineHandler_CSV() = default;
  InstructionMachineHandler_CSV(const InstructionMachineHandler_CSV& o);
  ~InstructionMachineHandler_CSV() override;

  // Script sources as paths of the game's own bundled resources ("InstructionScripts/Tutorial").
  // Scripts steer layers, bindings and the bridge, so nothing from the data folder or a
  // download is ever read as one.
  std::vector<std::string> instructionBlocksSources;
  // A StateManager layer held at "1" while a block runs; empty: none.
  std::string instructionMachineActiveState;
  int firstLine = 2;

  // Runs the named block; the callback gets (name, true) at its end, (name, false) when it is
  // aborted or refused because another block runs. An unknown block calls nothing.
  void executeInstructionBlock(const std::string& name, FinalizeCallback finalizeCallback);
  [[nodiscard]] bool idle() const { return !currentExecutingBlock_.has_value(); }
  [[nodiscard]] const std::optional<std::string>& currentExecutingBlock() const { return currentExecutingBlock_; }
  // The scene is about to change: a running block is aborted.
  void onWillChangeScene(const std::string& sceneName);

  [[nodiscard]] const std::vector<Vt::GameSDK::InstructionMachine::CsvDeserialization::CsvInstructionBlockLine>&
  instructionLines() const {
    return instructionLines_;
  }
  [[nodiscard]] const std::vector<Vt::GameSDK::InstructionMachine::CoroutineInstructionHandler*>& handlers() const {
    return handlers_;
  }
  // Where the sources are read from; the process-wide bundled resources unless a test sets one.
  void setResources(const engine::BuiltinResources* resources) { resources_ = resources; }

 protected:
  engine::Routine awakeEx() override;
  void onDestroyEx() override;

 private:
  void parseInstructionsFromSources();
  void onEnded() { finalize(true); }
  void onAborted() { finalize(false); }
  void finalize(bool finished);
  void unsubscribeSceneChanges();

  const engine::BuiltinResources* resources_ = nullptr;
  engine::Ref<Vt::GameSDK::InstructionMachine::Machine> instructionMachine_;
  Vt::GameSDK::InstructionMachine::CoroutineInstructionDispatcher* coroutineInstructionDispatcher_ = nullptr;
  Vt::Essentials::StateManager* stateManager_ = nullptr;
  std::vector<Vt::GameSDK::InstructionMachine::CoroutineInstructionHandler*> handlers_;
  std::vector<Vt::GameSDK::InstructionMachine::CsvDeserialization::CsvInstructionBlockLine> instructionLines_;
  std::vector<Vt::GameSDK::InstructionMachine::Instruction> currentInstructions_;
  std::optional<std::string> currentExecutingBlock_;
  FinalizeCallback currentInstructionBlockFinalizeCallback_;
  engine::EventToken sceneChangeToken_{};
  bool subscribedToSceneChanges_ = false;
};
