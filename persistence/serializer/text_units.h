// The 8-bit text form of the save formats: one byte per UTF-16 code unit (its low 8 bits).
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vt::Serializer {

// UTF-8 text -> the low byte of each UTF-16 code unit. Bytes that are not valid UTF-8
// count as one code unit each, with their own value.
std::vector<uint8_t> toLowBytes(std::string_view utf8);
// Each byte becomes the character with that code (0..255), as UTF-8.
std::string fromLowBytes(std::span<const uint8_t> bytes);

}  // namespace Vt::Serializer
