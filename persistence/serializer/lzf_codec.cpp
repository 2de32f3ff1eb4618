/*
 * Wraps liblzf with guessed output sizes, because a raw stream carries no length. Both directions
 * call the library, double the buffer while the result does not fit, and trim it to the returned
 * byte count. Failures throw LzfError. Empty input compresses to an empty vector, which decompress
 * refuses.
 */
#include "persistence/serializer/lzf_codec.h"

#include <liblzf/lzf.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <string>

namespace Vt::Serializer::Lzf {

namespace {
constexpr size_t kMaxBuffer = std::numeric_limits<unsigned int>::max() / 2;
}

size_t maxDecodedSize(size_t compressedSize) {
  // A 3-byte back reference expands to at most 264 bytes: less than 89 per input byte.
  return compressedSize * 89 + 8;
}

std::vector<uint8_t> compress(std::span<const uint8_t> input) {
  if (input.empty()) return {};
  if (input.size() > kMaxBuffer / 2) throw LzfError("input too large to compress");
  std::vector<uint8_t> out(input.size() * 2 + 16);
  for (;;) {
    unsigned int n = lzf_compress(input.data(), static_cast<unsigned int>(input.size()), out.data(),
                                  static_cast<unsigned int>(out.size()));
    if (n > 0) {
      out.resize(n);
      return out;
    }
    if (out.size() >= kMaxBuffer / 2) throw LzfError("compressed output does not fit");
    out.resize(out.size() * 2);
  }
}

std::vector<uint8_t> decompress(std::span<const uint8_t> input, size_t maxOutput) {
  if (input.empty()) throw LzfError("empty LZF stream");
  // The smallest of three caps wins. A 10-byte stream under the default maxOutput gets 10 * 89 + 8
  // = 898 bytes, so the buffer grows 20, 40, up to 640, then 898, and then the call throws.
  const size_t limit = std::min({maxDecodedSize(input.size()), kMaxBuffer, maxOutput});
  std::vector<uint8_t> out(std::min(input.size() * 2, limit));
  for (;;) {
    // liblzf returns 0 for each failure and tells them apart by errno; clearing it keeps a stale
    // E2BIG from looking like a full buffer.
    errno = 0;
    unsigned int n = lzf_decompress(input.data(), static_cast<unsigned int>(input.size()), out.data(),
                                    static_cast<unsigned int>(out.size()));
    if (n > 0) {
      out.resize(n);
      return out;
    }
    if (errno != E2BIG) throw LzfError("invalid LZF stream");
    if (out.size() >= limit)
      throw LzfError(limit == maxOutput ? "LZF stream decodes past " + std::to_string(maxOutput) + " bytes"
                                        : "LZF stream decodes past its possible size");
    out.resize(std::min(out.size() * 2, limit));
  }
}

}  // namespace Vt::Serializer::Lzf
