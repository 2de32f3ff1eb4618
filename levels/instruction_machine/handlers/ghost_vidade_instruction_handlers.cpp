/*
 * Shows a named bridge as ghosts, or deletes the ghosts. The name is tried first as a stored
 * construction and then as a bundled text asset, whose text is parsed and converted into the same
 * record type, so both paths end in ShowVidade. Every path through either instruction advances the
 * machine, also when there is no handler or no bridge.
 */
#include "levels/instruction_machine/handlers/ghost_vidade_instruction_handlers.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/assets/builtin_resources.h"
#include "engine/assets/text_asset.h"
#include "engine/base/log.h"
#include "levels/instruction_machine/handlers/vidade_instruction_handlers.h"
#include "levels/tutorial/ghost_vidade_handler.h"
#include "levels/verification/bridge_file.h"

namespace Vt::GameSDK::InstructionMachine {

namespace V = VavaveReriRIZ;

std::optional<V::SerializedVidade> ShowGhostVidadeCoroutineInstructionHandler::recordOf(
    const std::string& text, const std::string& name, std::vector<std::string>& errors) const {
  std::optional<Levels::BridgeFile> file = Levels::BridgeFile::parse(text, name, errors);
  if (!file) return std::nullopt;
  // Anchors get negative ids, new joints positive ones, as the builder numbers them.
  std::map<std::string, std::int32_t> ids;
  std::vector<V::SerializedVidadeJoint> joints;
  std::int32_t nextAnchor = -1, nextJoint = 1;
  for (const auto& [pointName, point] : file->points) {
    // Points anchor, joint, anchor, met in that order, get -1, 1, -2. The two counters move apart,
    // so ids never collide and 0 stays unused. The map keeps each id by name because links refer
    // to their ends by point name.
    const std::int32_t id = point.anchor ? nextAnchor-- : nextJoint++;
    ids[pointName] = id;
    joints.push_back({id, point.position_PS, point.anchor});
  }
  std::vector<V::SerializedVidadeLink> links;
  std::int32_t nextLink = 1;
  for (const auto& link : file->links) {
    std::string material = link.material;
    // The unsigned char parameter matters: tolower is undefined for negative char values. Only the
    // copy is lowered, so the error below still quotes the file's spelling.
    std::transform(material.begin(), material.end(), material.begin(), [](unsigned char c) { return std::tolower(c); });
    auto m = materialIds.find(material);
    // One unknown material drops the whole record, not just its link, so no partial bridge is
    // shown.
    if (m == materialIds.end()) {
      errors.push_back(name + ":" + std::to_string(link.line) + ": unknown material \"" + link.material + "\"");
      return std::nullopt;
    }
    // Both ends must be among the points numbered above, since at() throws for a name that is not
    // in the map.
    links.push_back({m->second, nextLink++, ids.at(link.from), ids.at(link.to)});
  }
  return V::SerializedVidade(joints, links);
}

engine::Routine ShowGhostVidadeCoroutineInstructionHandler::execute(Machine* machine, Instruction instruction) {
  auto* ghosts = Levels::GhostVidadeHandler::instance();
  const std::string& name = instruction.parameters;
  if (!ghosts) {
    engine::Log::warning("[ShowGhostVidade] No ghost bridge handler in this scene.", this);
  } else if (std::optional<V::SerializedVidade> stored = WaitForVidadeBuiltCoroutineInstructionHandler::storedBridge(name)) {
    ghosts->ShowVidade(std::move(*stored));
  } else if (std::shared_ptr<engine::TextAsset> asset = engine::BuiltinResources::global().load<engine::TextAsset>(name)) {
    // Errors are logged before the record is tested, so messages appear even where parsing still
    // delivers a bridge.
    std::vector<std::string> errors;
    std::optional<V::SerializedVidade> record = recordOf(asset->text(), name, errors);
    for (const std::string& e : errors) engine::Log::error("[ShowGhostVidade] " + e, this);
    if (record) ghosts->ShowVidade(std::move(*record));
  }
  // Like the other bridge instructions, a bridge that cannot be found shows nothing.
  advance(*machine);
  co_return;
}

engine::Routine ClearGhostVidadeCoroutineInstructionHandler::execute(Machine* machine, Instruction) {
  if (auto* ghosts = Levels::GhostVidadeHandler::instance()) ghosts->DeleteGhostVidade();
  advance(*machine);
  co_return;
}

}  // namespace Vt::GameSDK::InstructionMachine
