// Instructions on the ghost bridge: show a bundled bridge file as ghosts, or clear them.
#pragma once
#include <map>
#include <optional>
#include <string>

#include "levels/instruction_machine/coroutine_instruction_handler.h"
#include "scenes/constructions/serialized_vidade.h"

namespace Vt::GameSDK::InstructionMachine {

// Parameters: the name of a construction stored with the level, or else the resource path of
// a bridge file in the game's own content ("TutorialBridges/FirstPlanks"). Neither found: shows
// nothing; a malformed bridge file is logged with its line.
class ShowGhostVidadeCoroutineInstructionHandler : public CoroutineInstructionHandler {
  ENGINE_TYPE(ShowGhostVidadeCoroutineInstructionHandler, "ShowGhostVidadeCoroutineInstructionHandler",
              CoroutineInstructionHandler)

 public:
  ShowGhostVidadeCoroutineInstructionHandler() = default;
  ShowGhostVidadeCoroutineInstructionHandler(const ShowGhostVidadeCoroutineInstructionHandler& o)
      : CoroutineInstructionHandler(o), materialIds(o.materialIds) {}

  // Material names of the file (lower case) to link config ids.
  std::map<std::string, int> materialIds{{"wood", 2}};

  // The bridge record of a bridge file's text; none, with the reasons in `errors`, when it
  // cannot be read or names an unknown material.
  [[nodiscard]] std::optional<VavaveReriRIZ::SerializedVidade> recordOf(const std::string& text, const std::string& name,
                                                                       std::vector<std::string>& errors) const;

  engine::Routine execute(Machine* machine, Instruction instruction) override;
};

class ClearGhostVidadeCoroutineInstructionHandler : public CoroutineInstructionHandler {
  ENGINE_TYPE(ClearGhostVidadeCoroutineInstructionHandler, "ClearGhostVidadeCoroutineInstructionHandler",
              CoroutineInstructionHandler)

 public:
  engine::Routine execute(Machine* machine, Instruction instruction) override;
};

}  // namespace Vt::GameSDK::InstructionMachine
