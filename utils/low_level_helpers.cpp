/*
 * Four independent utilities share this code. The digest feeds whole 64-byte blocks and then a
 * padded tail through one block function that updates four state words. The currency converter
 * upper-cases both codes, looks each up in a constant table and goes through US dollars. The
 * stream copy and the string copy check their arguments before they move any bytes.
 */
#include "utils/low_level_helpers.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"

namespace Pellory::Crypto::MD5Tools {
namespace {

// RFC 1321.
constexpr std::array<uint32_t, 64> kSine = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
constexpr std::array<int, 64> kShift = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                        5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                        4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                        6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// n must stay within 1 to 31, since a shift by 32 is undefined; the values in kShift do.
uint32_t rotl(uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

// Reads exactly 64 bytes and updates h in place. Each block starts from the state the previous one
// left, so blocks must be processed in text order.
void processBlock(const uint8_t* block, std::array<uint32_t, 4>& h) {
  uint32_t m[16];
  // Words are assembled byte by byte, lowest first, so the result does not depend on the machine's
  // byte order or on alignment.
  for (int i = 0; i < 16; ++i)
    m[i] = static_cast<uint32_t>(block[i * 4]) | static_cast<uint32_t>(block[i * 4 + 1]) << 8 |
           static_cast<uint32_t>(block[i * 4 + 2]) << 16 | static_cast<uint32_t>(block[i * 4 + 3]) << 24;
  uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
  for (int i = 0; i < 64; ++i) {
    uint32_t f;
    int g;
    // Each group of 16 steps has its own mixing function and its own order of visiting the message
    // words; every group uses each word once.
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (d & b) | (~d & c);
      g = (5 * i + 1) % 16;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) % 16;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) % 16;
    }
    // next has to be computed before the four variables rotate, because it needs the old a and b.
    const uint32_t next = b + rotl(a + f + kSine[static_cast<size_t>(i)] + m[g], kShift[static_cast<size_t>(i)]);
    a = d;
    d = c;
    c = b;
    b = next;
  }
  h[0] += a;
  h[1] += b;
  h[2] += c;
  h[3] += d;
}

}  // namespace

// Any std::exception, such as a failed allocation, is logged and gives an empty string, so callers
// can tell failure by a length other than 32.
std::string md5(std::string_view text) {
  try {
    std::array<uint32_t, 4> h = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    // Whole blocks are hashed straight from the text without copying: 130 bytes give full = 128
    // and leave 2 for the tail.
    const size_t full = text.size() / 64 * 64;
    for (size_t i = 0; i < full; i += 64) processBlock(bytes + i, h);
    // Padding: 0x80, zeros, then the bit length as 64-bit little-endian.
    std::vector<uint8_t> tail(bytes + full, bytes + text.size());
    // The marker is added even when nothing remains. A remainder of 55 bytes then fills exactly 56
    // and takes one block; a remainder of 56 runs on to 120 and takes two.
    tail.push_back(0x80);
    while (tail.size() % 64 != 56) tail.push_back(0);
    const uint64_t bitLength = static_cast<uint64_t>(text.size()) * 8u;
    for (int i = 0; i < 8; ++i) tail.push_back(static_cast<uint8_t>(bitLength >> (8 * i)));
    for (size_t i = 0; i < tail.size(); i += 64) processBlock(tail.data() + i, h);
    static const char* kHex = "0123456789abcdef";
    std::string out;
    out.reserve(32);
    // Digest bytes come out lowest first within each word, matching the order in which they were
    // read.
    for (uint32_t word : h)
      for (int i = 0; i < 4; ++i) {
        const uint8_t byte = static_cast<uint8_t>(word >> (8 * i));
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
      }
    return out;
  } catch (const std::exception& e) {
    engine::Log::exception(e);
    return "";
  }
}

}  // namespace Pellory::Crypto::MD5Tools

namespace Veltane::CurrencyConverter {
namespace {
// std::less<> lets find take a string_view without building a std::string.
const std::map<std::string, double, std::less<>>& rates() {
  static const std::map<std::string, double, std::less<>> table = {
      {"USD", 1.0},     {"EUR", 1.274},  {"GBP", 1.6286},   {"CHF", 1.0545}, {"CAD", 0.9005},  {"AUD", 0.934},
      {"NZD", 0.832},   {"JPY", 0.009527}, {"CNY", 0.1629}, {"TWD", 0.0323}, {"KRW", 0.000981}, {"SEK", 0.1387},
      {"NOK", 0.1559},  {"DKK", 0.1711}, {"ISK", 0.008288}, {"CZK", 0.0463}, {"PLN", 0.3049},  {"RUB", 0.02606},
      {"TRY", 0.445},   {"BRL", 0.41969}, {"MXN", 0.0751},
  };
  return table;
}
// Changes ASCII letters only, independent of the locale.
std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}
}  // namespace

double toUSD(std::string_view code) {
  const auto it = rates().find(code);
  return it == rates().end() ? 0.0 : it->second;
}

// 100 EUR to GBP is 100 * 1.274 / 1.6286, about 78.23.
double convert(double amount, std::string_view from, std::string_view to) {
  const double fromRate = toUSD(upper(from));
  const double toRate = toUSD(upper(to));
  // Guards the division; an unknown source code needs no check, as its zero rate already makes the
  // product zero.
  if (toRate == 0.0) return 0.0;
  return amount * fromRate / toRate;
}
}  // namespace Veltane::CurrencyConverter

namespace Assets::Game::Assets::StreamExtensions {
void copyTo(std::istream* src, std::ostream* dest) {
  if (!src) throw engine::ArgumentNullError("src");
  if (!dest) throw engine::ArgumentNullError("dest");
  char buffer[8192];
  while (true) {
    src->read(buffer, sizeof buffer);
    // A short final read sets the stream's fail state but still delivers bytes, so the loop tests
    // the count: 10000 bytes arrive as 8192, 1808 and then 0.
    const std::streamsize got = src->gcount();
    if (got <= 0) break;
    dest->write(buffer, got);
  }
}
}  // namespace Assets::Game::Assets::StreamExtensions

namespace Vt::Essentials::StringBuilderExt {
// The string is never resized, so its existing buffer receives the bytes.
void copyToString(std::string_view builder, std::string& outputString) {
  if (builder.size() != outputString.size())
    throw engine::ArgumentOutOfRangeError("The length should match the StringBuilder's length (" +
                                              std::to_string(builder.size()) + ") Actual value was " +
                                              std::to_string(outputString.size()) + ".",
                                          "OutputString.Length");
  if (builder.empty()) return;
  std::memcpy(outputString.data(), builder.data(), builder.size());
}
}  // namespace Vt::Essentials::StringBuilderExt
