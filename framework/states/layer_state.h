// A layer and one of its states, written in text as "Layer:State"; conditions over layer
// states are built from these.
#pragma once
#include <string>
#include <string_view>

namespace Vt::Essentials {

struct LayerState {
  std::string Layer;
  std::string State;

  LayerState() = default;
  LayerState(std::string layer, std::string state) : Layer(std::move(layer)), State(std::move(state)) {}

  // A layer name that is not empty or white space.
  bool valid() const;

  // Ordinal comparison of both names. There is deliberately no hash: layer states are compared,
  // never used as keys.
  friend bool operator==(const LayerState& a, const LayerState& b) {
    return a.Layer == b.Layer && a.State == b.State;
  }

  // "Layer:State" with exactly one colon, nothing trimmed; anything else throws FormatError.
  static LayerState layerStateParseFunction(const std::string& arg);
};

namespace detail {
bool isNullOrWhiteSpace(std::string_view s);
}

}  // namespace Vt::Essentials
