/*
 * Computes an Adler-32 sum over bytes; text is first narrowed to bytes and then takes the same
 * path.
 */
#include "persistence/serializer/adler32.h"

#include "persistence/serializer/text_units.h"

namespace Vt::Serializer {

namespace {
constexpr uint32_t kModulus = 65521;
// Keeps both sums below 2^32 between reductions.
constexpr size_t kBlock = 3800;
}  // namespace

// Bytes 1, 2 from a fresh sum give a = 1, 2, 4 and b = 0, 2, 6, so 0x00060004. Empty input returns
// previousCheckSum unchanged.
uint32_t Adler32::computeChecksum(std::span<const uint8_t> bytes, uint32_t previousCheckSum) {
  uint32_t a = previousCheckSum & 0xFFFFu;
  uint32_t b = previousCheckSum >> 16;
  size_t i = 0;
  while (i < bytes.size()) {
    size_t end = std::min(bytes.size(), i + kBlock);
    for (; i < end; ++i) {
      a += bytes[i];
      b += a;
    }
    a %= kModulus;
    b %= kModulus;
  }
  return (b << 16) | a;
}

uint32_t Adler32::computeChecksum(std::string_view text, uint32_t previousCheckSum) {
  std::vector<uint8_t> low = toLowBytes(text);
  return computeChecksum(std::span<const uint8_t>(low), previousCheckSum);
}

}  // namespace Vt::Serializer
