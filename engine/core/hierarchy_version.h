// A number that moves whenever the shape of the loaded hierarchy changes: objects made,
// destroyed, re-parented, reordered or (de)activated, components added or removed, scenes
// loaded or unloaded (a rename does not count). A look-up by path that missed misses again while it stands still. Main thread
// only.
#pragma once
#include <cstdint>

namespace engine {

class HierarchyVersion {
 public:
  [[nodiscard]] static std::uint64_t current() { return value_; }
  static void bump() { ++value_; }

 private:
  static inline std::uint64_t value_ = 1;
};

}  // namespace engine
