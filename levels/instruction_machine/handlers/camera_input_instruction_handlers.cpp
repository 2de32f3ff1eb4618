/*
 * Carries out camera pans and input action switches through scene singletons that are looked up
 * anew at execution. A missing singleton throws before anything is changed, and the machine is
 * then not advanced by the handler. The remap handler works through its items in order, reports
 * the change once and moves on.
 */
#include "levels/instruction_machine/handlers/camera_input_instruction_handlers.h"

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "input/camera/camera_position.h"
#include "input/focus/remap_controller_map_handler.h"
#include "levels/instruction_machine/handlers/instruction_parameters.h"
#include "utils/culture_neutral_parse.h"

namespace Vt::GameSDK::InstructionMachine {

using PlayerInput::Remap::RemapControllerMapHandler;

engine::Routine PanCameraCoroutineInstructionHandler::execute(Machine* machine, Instruction instruction) {
  std::optional<std::int32_t> index = Essentials::tryParseInt32(instruction.parameters);
  // Checked before the camera mover is looked up, so a bad index is the error reported when both
  // are wrong.
  if (!index) throw engine::FormatError("Input string '" + instruction.parameters + "' was not in a correct format.");
  MoveCameraToCameraPosition* mover = MoveCameraToCameraPosition::instance();
  if (!mover) throw engine::NullReferenceError("No MoveCameraToCameraPosition in the scene");
  mover->PanToPosition(*index);
  advance(*machine);
  co_return;
}

void RemapControllerActionMapHandlerCoroutineInstructionHandler::reflect(
    engine::TypeBuilder<RemapControllerActionMapHandlerCoroutineInstructionHandler>& t) {
  t.field("resetFlag", &RemapControllerActionMapHandlerCoroutineInstructionHandler::resetFlag);
}

engine::Routine RemapControllerActionMapHandlerCoroutineInstructionHandler::execute(Machine* machine,
                                                                                    Instruction instruction) {
  RemapControllerMapHandler* maps = RemapControllerMapHandler::instance();
  if (!maps) throw engine::NullReferenceError("No RemapControllerMapHandler in the scene");
  // Order counts, since later items act on the result of earlier ones: "Jump:0;Reset" ends with
  // Jump enabled again, "Reset;Jump:0" with it disabled.
  for (const std::string& item : splitParameters(instruction.parameters, ';', false)) {
    std::vector<std::string> pieces = splitParameters(item, ':', false);
    if (pieces.size() == 2) {
      // Only the exact text "1" enables; another second piece, an empty one included, disables the
      // action.
      if (pieces[1] == "1")
        maps->EnableActionMap(pieces[0]);
      else
        maps->DisableActionMap(pieces[0]);
    } else if (pieces.size() == 1 && pieces[0] == resetFlag) {
      maps->EnableAllAction();
    } else {
      engine::Log::error("[RemapControllerActionMapHandlerCoroutineInstructionHandler] Wrong parameter count", this);
    }
  }
  // Raised after the loop, so listeners see the finished set, and also when some items were only
  // logged as wrong.
  maps->RaiseChangedEvent();
  advance(*machine);
  co_return;
}

}  // namespace Vt::GameSDK::InstructionMachine
