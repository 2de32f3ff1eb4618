#include "utils/fast_hash.h"

namespace Vt::Essentials::Math::FastHash {
namespace {
// Arithmetic right shift on the signed value (copies the sign bit), without relying on
// implementation-defined shifts of negative numbers.
uint32_t sar(uint32_t v, int n) {
  const uint32_t shifted = v >> n;
  return (v & 0x80000000u) ? shifted | ~(0xFFFFFFFFu >> n) : shifted;
}
}  // namespace

int32_t computeHash(std::span<const uint8_t> data) {
  uint32_t h = 2166136261u;
  for (uint8_t b : data) h = (h ^ b) * 16777619u;
  h += h << 13;
  h ^= sar(h, 7);
  h += h << 3;
  h ^= sar(h, 17);
  h += h << 5;
  return static_cast<int32_t>(h);
}

}  // namespace Vt::Essentials::Math::FastHash
