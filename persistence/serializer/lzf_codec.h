// Raw LZF streams (no header, no stored size) for the compressed save payload.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/base/exceptions.h"

namespace Vt::Serializer {

class LzfError : public engine::FormatError {
 public:
  explicit LzfError(const std::string& message) : engine::FormatError(message) {}
  const char* typeName() const noexcept override { return "LzfError"; }
};

namespace Lzf {
// The output buffer starts at twice the input and doubles while it is too small.
std::vector<uint8_t> compress(std::span<const uint8_t> input);
// What a save payload may decode to: far above any profile, and a small stream that claims more
// (a decompression bomb) is refused before it takes the memory.
inline constexpr size_t kMaxDecodedBytes = 64u * 1024u * 1024u;
// Same growth; an invalid stream, or one that would decode past what any LZF stream of
// this size can hold or past `maxOutput`, throws LzfError.
std::vector<uint8_t> decompress(std::span<const uint8_t> input, size_t maxOutput = kMaxDecodedBytes);
// Largest output an LZF stream of `compressedSize` bytes can decode to.
size_t maxDecodedSize(size_t compressedSize);
}  // namespace Lzf

}  // namespace Vt::Serializer
