// Splitting an instruction's argument text, and the routing of the switch instructions.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Vt::GameSDK::InstructionMachine {

// Cuts the text at every `separator`; empty pieces are dropped when `dropEmpty`.
std::vector<std::string> splitParameters(std::string_view text, char separator, bool dropEmpty);

// One branch of a switch: a flag or event name and an optional label.
struct Routing {
  std::string name;
  std::string label;  // empty: continue by the routing's position
};

// "a b:S c" -> (a), (b, S), (c). A piece made only of colons throws FormatError.
void parseRoutings(std::string_view text, std::vector<Routing>& routings);

// "Layer:State" -> layer and state; no colon gives the empty state; further pieces ignored.
void parseLayerState(std::string_view text, std::string& layer, std::string& state);

}  // namespace Vt::GameSDK::InstructionMachine
