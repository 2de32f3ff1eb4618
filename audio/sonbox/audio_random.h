// The audio package's own random source. Sound choices depend on the wall clock (minimum
// intervals, fades), so they must never draw from the simulation's seeded generator: a run's
// physics would then differ with the timing of its sounds.
#pragma once
#include <cstdint>

namespace Vt::Sonbox {

class AudioRandom {
 public:
  static void seed(std::uint32_t s) { state() = s ? s : 0x9E3779B9u; }
  static float value() {
    std::uint32_t& x = state();
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return static_cast<float>(static_cast<double>(x) / 4294967295.0);
  }
  // [min, max], both included.
  static float range(float min, float max) { return min + (max - min) * value(); }
  // [min, maxExclusive).
  static int range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    const int n = maxExclusive - min;
    const int r = static_cast<int>(value() * static_cast<float>(n));
    return min + (r >= n ? n - 1 : r);
  }

 private:
  static std::uint32_t& state() {
    static std::uint32_t s = 0x9E3779B9u;
    return s;
  }
};

}  // namespace Vt::Sonbox
