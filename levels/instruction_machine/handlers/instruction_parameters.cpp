/*
 * Cuts argument text into pieces and maps them to routings or to a layer and state. Both parsers
 * build on splitParameters and differ in whether empty pieces count.
 */
#include "levels/instruction_machine/handlers/instruction_parameters.h"

#include "engine/base/exceptions.h"

namespace Vt::GameSDK::InstructionMachine {

std::vector<std::string> splitParameters(std::string_view text, char separator, bool dropEmpty) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t at = text.find(separator, start);
    std::string_view piece = text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
    // With empties kept, "a;;b" gives "a", "", "b" and an empty text gives one empty piece, so
    // positions hold and the result has at least one entry.
    if (!(dropEmpty && piece.empty())) out.emplace_back(piece);
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return out;
}

void parseRoutings(std::string_view text, std::vector<Routing>& routings) {
  for (const std::string& piece : splitParameters(text, ' ', true)) {
    std::vector<std::string> parts = splitParameters(piece, ':', true);
    if (parts.empty()) throw engine::FormatError("Routing without a name: \"" + piece + "\"");
    // Appends without clearing the caller's list. ":S" yields the name S, as the empty piece is
    // dropped; "b:S:T" ignores T.
    routings.push_back({parts[0], parts.size() > 1 ? parts[1] : std::string()});
  }
}

void parseLayerState(std::string_view text, std::string& layer, std::string& state) {
  std::vector<std::string> parts = splitParameters(text, ':', false);
  layer = parts.empty() ? std::string() : parts[0];
  state = parts.size() > 1 ? parts[1] : std::string();
}

}  // namespace Vt::GameSDK::InstructionMachine
