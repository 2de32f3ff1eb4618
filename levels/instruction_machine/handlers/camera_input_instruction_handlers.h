// Instructions that pan the camera to a marked position and switch named input actions on
// and off; each moves on at once.
#pragma once
#include <string>

#include "levels/instruction_machine/coroutine_instruction_handler.h"

namespace Vt::GameSDK::InstructionMachine {

// Parameters: the camera position index. A text that is not a whole number fails the routine.
class PanCameraCoroutineInstructionHandler : public CoroutineInstructionHandler {
  ENGINE_TYPE(PanCameraCoroutineInstructionHandler, "PanCameraCoroutineInstructionHandler", CoroutineInstructionHandler)

 public:
  engine::Routine execute(Machine* machine, Instruction instruction) override;
};

// Parameters: items split at ";", each "Action:1" (enable), "Action:0" (disable) or the reset
// word alone (enable all). Wrong items are logged and the others still apply; one change
// event at the end.
class RemapControllerActionMapHandlerCoroutineInstructionHandler : public CoroutineInstructionHandler {
  ENGINE_TYPE(RemapControllerActionMapHandlerCoroutineInstructionHandler,
              "RemapControllerActionMapHandlerCoroutineInstructionHandler", CoroutineInstructionHandler)

 public:
  static void reflect(engine::TypeBuilder<RemapControllerActionMapHandlerCoroutineInstructionHandler>& t);

  RemapControllerActionMapHandlerCoroutineInstructionHandler() = default;
  RemapControllerActionMapHandlerCoroutineInstructionHandler(
      const RemapControllerActionMapHandlerCoroutineInstructionHandler& o)
      : CoroutineInstructionHandler(o), resetFlag(o.resetFlag) {}

  std::string resetFlag = "Reset";

  engine::Routine execute(Machine* machine, Instruction instruction) override;
};

}  // namespace Vt::GameSDK::InstructionMachine
