/*
 * Converts the trailer between its fields and a fixed byte layout: header at 0, checksum at 8,
 * timestamp at 12 and name at 20. Writing and reading use the same offsets and must change
 * together. Names are UTF-8 in memory but pass through code points for storage and cutting, which
 * replaces invalid characters and applies the length limit. Reading does not test the header, so
 * hasTail is the separate check for it.
 */
#include "persistence/filesystem/cloud_tail.h"

#include <chrono>

#include "engine/platform/system_info.h"

namespace Vt::FileSystem {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool validScalar(char32_t c) { return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

// Decodes UTF-8; a broken sequence gives one replacement character.
std::u32string decodeUtf8(const std::string& s) {
  std::u32string out;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the number of bytes that follow: 0xC3 starts with 110, so one
    // follows. A stray continuation byte such as 0x82 gives -1.
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    // The sum is the index of the sequence's last byte, so a character cut off by the end of the
    // string is caught before it is read.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto n = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((n >> 6) != 0x2) {
        ok = false;
        break;
      }
      // Each continuation byte adds six bits: C3 A9 starts as 0x03 and becomes 0xE9.
      c = (c << 6) | (n & 0x3F);
    }
    if (!ok || !validScalar(c)) {
      out.push_back(kReplacement);
      // Moves on by one byte only, so a good character after the break survives: E2 82 41 gives
      // two replacements and then 'A'.
      ++i;
      continue;
    }
    out.push_back(c);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

std::string encodeUtf8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) {
    // Needed because deserialize passes in raw 32-bit values, which can be surrogates or lie above
    // 0x10FFFF.
    if (!validScalar(c)) c = kReplacement;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// The longest prefix of at most 64 UTF-16 code units.
std::u32string cutToLimit(const std::u32string& s) {
  std::u32string out;
  std::size_t units = 0;
  for (char32_t c : s) {
    const std::size_t n = c >= 0x10000 ? 2 : 1;
    // A character from 0x10000 up costs two units. With 63 used it would reach 65, so the name
    // ends before it.
    if (units + n > Tail::maximumDeviceNameLength) break;
    units += n;
    out.push_back(c);
  }
  return out;
}

void putLe(std::span<std::uint8_t> b, std::size_t at, std::uint64_t v, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) b[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
}
std::uint64_t getLe(std::span<const std::uint8_t> b, std::size_t at, std::size_t n) {
  std::uint64_t v = 0;
  for (std::size_t k = 0; k < n; ++k) v |= static_cast<std::uint64_t>(b[at + k]) << (8 * k);
  return v;
}

}  // namespace

const std::array<std::uint8_t, Tail::headerSize> Tail::header = {0xDE, 0xAD, 0xBE, 0xEF, 0xDE, 0xAD, 0xC0, 0xDE};

void Tail::setDeviceName(const std::string& utf8Name) {
  if (utf8Name == deviceName_) return;
  deviceName_ = encodeUtf8(cutToLimit(decodeUtf8(utf8Name)));
}

std::int64_t Tail::timestampBinary() const {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(timestampTicks) | (std::uint64_t{1} << 62));
}

bool Tail::hasTail(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < tailSize) return false;
  const std::size_t at = bytes.size() - tailSize;
  for (std::size_t k = 0; k < headerSize; ++k)
    if (bytes[at + k] != header[k]) return false;
  return true;
}

void Tail::serialize(const Tail& tail, std::span<std::uint8_t> buffer, std::size_t startIndex) {
  // Subtracting instead of adding keeps a huge startIndex from wrapping. A buffer that is too
  // small is left untouched, with no error reported.
  if (buffer.size() < startIndex || buffer.size() - startIndex < tailSize) return;
  for (std::size_t k = 0; k < headerSize; ++k) buffer[startIndex + k] = header[k];
  putLe(buffer, startIndex + 8, tail.contentChecksum, checksumSize);
  putLe(buffer, startIndex + 12, static_cast<std::uint64_t>(tail.timestampBinary()), timestampSize);
  const std::u32string name = cutToLimit(decodeUtf8(tail.deviceName_));
  // Clears the whole name field first, so a shorter name is followed by zeros, which deserialize
  // strips.
  for (std::size_t k = 0; k < deviceNameSize; ++k) buffer[startIndex + 20 + k] = 0;
  for (std::size_t c = 0; c < name.size(); ++c) putLe(buffer, startIndex + 20 + 4 * c, name[c], 4);
}

std::optional<Tail> Tail::deserialize(std::span<const std::uint8_t> bytes, std::size_t startIndex) {
  if (bytes.size() < startIndex || bytes.size() - startIndex < tailSize) return std::nullopt;
  Tail t;
  t.contentChecksum = static_cast<std::uint32_t>(getLe(bytes, startIndex + 8, checksumSize));
  const std::uint64_t binary = getLe(bytes, startIndex + 12, timestampSize);
  // Drops the two kind bits, so any kind is accepted and the ticks cannot be negative; only the
  // upper limit remains to be tested.
  const auto ticks = static_cast<std::int64_t>(binary & ((std::uint64_t{1} << 62) - 1));
  if (ticks > kMaxTicks) return std::nullopt;
  t.timestampTicks = ticks;
  std::u32string name;
  for (std::size_t c = 0; c < deviceNameSize / 4; ++c)
    name.push_back(static_cast<char32_t>(getLe(bytes, startIndex + 20 + 4 * c, 4)));
  while (!name.empty() && name.back() == U'\0') name.pop_back();
  // The field can hold 64 code points, which may amount to 128 UTF-16 units, so the limit is
  // applied again after reading.
  t.deviceName_ = encodeUtf8(cutToLimit(name));
  return t;
}

std::string Tail::getDeviceName() { return engine::SystemInfo::current().deviceName; }

std::int64_t Tail::nowUtcTicks() {
  using namespace std::chrono;
  const auto sinceEpoch = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  // One microsecond is 10 ticks: one second after the Unix epoch gives 621355968010000000.
  return kUnixEpochTicks + sinceEpoch * 10;
}

}  // namespace Vt::FileSystem
