/*
 * Converts between UTF-8 text and bytes that hold the low half of each UTF-16 code unit. Going to
 * bytes loses the high half, so characters above U+00FF do not survive. Bytes turned into text and
 * back again come out unchanged.
 */
#include "persistence/serializer/text_units.h"

namespace Vt::Serializer {

std::vector<uint8_t> toLowBytes(std::string_view s) {
  std::vector<uint8_t> out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<uint8_t>(s[i]);
    // Continuation bytes expected after c; 0 covers ASCII and bytes that cannot start a sequence,
    // such as C0 and C1.
    int extra = c >= 0xF8 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 ? 1 : 0;
    bool valid = c >= 0x80 && extra > 0 && i + static_cast<size_t>(extra) < s.size();
    uint32_t cp = 0;
    if (valid) {
      cp = c & (0x3Fu >> extra);
      for (int k = 1; k <= extra; ++k) {
        auto cc = static_cast<uint8_t>(s[i + static_cast<size_t>(k)]);
        if ((cc & 0xC0) != 0x80) {
          valid = false;
          break;
        }
        cp = (cp << 6) | (cc & 0x3Fu);
      }
      // Overlong forms, surrogates and values past U+10FFFF are not valid UTF-8.
      if (valid && ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                    (cp >= 0xD800 && cp <= 0xDFFF)))
        valid = false;
    }
    // ASCII also leaves here. After a broken sequence only one byte is consumed, so the next one
    // is tried as a new start.
    if (!valid) {
      out.push_back(c);
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      // U+1F600 gives v = 0xF600, the surrogates D83D and DE00, and so the bytes 3D 00.
      uint32_t v = cp - 0x10000;
      out.push_back(static_cast<uint8_t>((0xD800u + (v >> 10)) & 0xFFu));
      out.push_back(static_cast<uint8_t>((0xDC00u + (v & 0x3FFu)) & 0xFFu));
    } else {
      out.push_back(static_cast<uint8_t>(cp & 0xFFu));
    }
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

std::string fromLowBytes(std::span<const uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (uint8_t b : bytes) {
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
    } else {
      // 0xE9 becomes C3 A9.
      out.push_back(static_cast<char>(0xC0 | (b >> 6)));
      out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
    }
  }
  return out;
}

}  // namespace Vt::Serializer
