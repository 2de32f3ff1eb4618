// A fast, non-cryptographic 32-bit hash of byte arrays (FNV-1a with a final mix).
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace Vt::Essentials::Math::FastHash {

int32_t computeHash(std::span<const uint8_t> data);
inline int32_t computeHash(std::string_view bytes) {
  return computeHash(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace Vt::Essentials::Math::FastHash
