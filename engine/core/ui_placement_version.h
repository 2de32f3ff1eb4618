// A number that moves whenever a RectTransform's rectangle values (anchors, pivot, position,
// size) or its placement (its own or a parent's) change, so a UI layout that saw it stand still
// knows every rectangle is where it left it. Main thread only.
#pragma once
#include <cstdint>

namespace engine {

class UiPlacementVersion {
 public:
  [[nodiscard]] static std::uint64_t current() { return value_; }
  static void bump() { ++value_; }

 private:
  static inline std::uint64_t value_ = 1;
};

}  // namespace engine
