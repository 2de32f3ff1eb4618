// Instructions that wait on the player's bridge: until it equals a bridge prepared with the
// level (same joint count, the same links by material and end positions, either direction),
// or until no link is left.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/base/math/vec2.h"
#include "levels/instruction_machine/coroutine_instruction_handler.h"
#include "scenes/constructions/serialized_vidade.h"

namespace Vt::GameSDK::InstructionMachine {

class WaitForVidadeBuiltCoroutineInstructionHandler : public CoroutineInstructionHandler {
  ENGINE_TYPE(WaitForVidadeBuiltCoroutineInstructionHandler, "WaitForVidadeBuiltCoroutineInstructionHandler",
              CoroutineInstructionHandler)

 public:
  // The comparable form of one link.
  struct LinkHelper {
    engine::Vec2 from, to;
    int material = 0;
  };
  // Same material and the same ends, in either order (positions within 1e-5).
  [[nodiscard]] static bool sameLink(const LinkHelper& a, const LinkHelper& b);
  // Throws FormatError when a link names a joint its bridge does not have.
  [[nodiscard]] static std::vector<LinkHelper> linkForms(VavaveReriRIZ::SerializedVidade& bridge);
  // Equal joint and link counts, and the distinct link forms of both together number the
  // current links.
  [[nodiscard]] static bool bridgesEqual(VavaveReriRIZ::SerializedVidade& target, VavaveReriRIZ::SerializedVidade& current);
  // The bridge part of the level's prepared construction of that name; none when any step
  // of the lookup fails.
  [[nodiscard]] static std::optional<VavaveReriRIZ::SerializedVidade> storedBridge(const std::string& constructionName);

  engine::Routine execute(Machine* machine, Instruction instruction) override;
};

class WaitForVidadeClearedCoroutineInstructionHandler : public CoroutineInstructionHandler {
  ENGINE_TYPE(WaitForVidadeClearedCoroutineInstructionHandler, "WaitForVidadeClearedCoroutineInstructionHandler",
              CoroutineInstructionHandler)

 public:
  engine::Routine execute(Machine* machine, Instruction instruction) override;
};

// Waits until the player's bridge holds at least the given number of links ("1" when empty).
class WaitForVidadeLinksCoroutineInstructionHandler : public CoroutineInstructionHandler {
  ENGINE_TYPE(WaitForVidadeLinksCoroutineInstructionHandler, "WaitForVidadeLinksCoroutineInstructionHandler",
              CoroutineInstructionHandler)

 public:
  engine::Routine execute(Machine* machine, Instruction instruction) override;
};

// Watches a run of the bridge. Parameters: the label to jump to once a link of the bridge has
// broken; goes on with the next record once the level can be finished instead.
class WaitForVidadeBreakCoroutineInstructionHandler : public CoroutineInstructionHandler {
  ENGINE_TYPE(WaitForVidadeBreakCoroutineInstructionHandler, "WaitForVidadeBreakCoroutineInstructionHandler",
              CoroutineInstructionHandler)

 public:
  engine::Routine execute(Machine* machine, Instruction instruction) override;
};

}  // namespace Vt::GameSDK::InstructionMachine
