/*
 * Parses and validates layer states; parsing checks only the number of colons, so a usable layer
 * name needs valid() as well.
 */
#include "framework/states/layer_state.h"

#include <algorithm>

#include "engine/base/exceptions.h"

namespace Vt::Essentials {

namespace detail {
bool isNullOrWhiteSpace(std::string_view s) {
  // An empty string has no offending character, so it counts as blank.
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}
}  // namespace detail

bool LayerState::valid() const { return !detail::isNullOrWhiteSpace(Layer); }

LayerState LayerState::layerStateParseFunction(const std::string& arg) {
  const auto colon = arg.find(':');
  // "A:B:C" is refused, while ":B" passes with an empty Layer.
  if (colon == std::string::npos || arg.find(':', colon + 1) != std::string::npos) {
    throw engine::FormatError(
        "[LayerState:LayerState_ParseFunction] Layer state not correctly specified, needs to be in format "
        "\"LayerName:LayerState\"");
  }
  return LayerState(arg.substr(0, colon), arg.substr(colon + 1));
}

}  // namespace Vt::Essentials
