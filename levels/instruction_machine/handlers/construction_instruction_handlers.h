// Instructions on the whole player's construction: load one stored with the level by name, or
// clear it. Both move on at once, also when nothing could be done.
#pragma once
#include "engine/core/ref.h"
#include "levels/instruction_machine/coroutine_instruction_handler.h"
#include "scenes/constructions/scene_constructions_service.h"

namespace Vt::GameSDK::InstructionMachine {

// Parameters: the construction name. Loading clears the current construction and the undo
// history first; an unknown name changes nothing.
class LoadConstructionCoroutineInstructionHandler : public CoroutineInstructionHandler {
  ENGINE_TYPE(LoadConstructionCoroutineInstructionHandler, "LoadConstructionCoroutineInstructionHandler",
              CoroutineInstructionHandler)

 public:
  engine::Routine execute(Machine* machine, Instruction instruction) override;

 private:
  engine::Ref<SceneConstruction::SceneConstructionsService> sch_;
};

// Clears the construction, not undoably.
class ClearConstructionCoroutineInstructionHandler : public CoroutineInstructionHandler {
  ENGINE_TYPE(ClearConstructionCoroutineInstructionHandler, "ClearConstructionCoroutineInstructionHandler",
              CoroutineInstructionHandler)

 public:
  engine::Routine execute(Machine* machine, Instruction instruction) override;

 private:
  engine::Ref<SceneConstruction::SceneConstructionsService> sch_;
};

}  // namespace Vt::GameSDK::InstructionMachine
