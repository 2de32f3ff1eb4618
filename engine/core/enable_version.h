// A number that moves whenever a behaviour is enabled or disabled, so a cache of what was
// enabled knows it still holds while it stands still. Main thread only.
#pragma once
#include <cstdint>

namespace engine {

class EnableVersion {
 public:
  [[nodiscard]] static std::uint64_t current() { return value_; }
  static void bump() { ++value_; }

 private:
  static inline std::uint64_t value_ = 1;
};

}  // namespace engine
