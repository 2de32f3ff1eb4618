// Small toolbox utilities: an MD5 text digest (a checksum, never a password hash), a currency
// converter with a fixed rate table, a stream copy, and a copy of built text into an
// existing string of the same length.
#pragma once
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

namespace Pellory::Crypto::MD5Tools {
// 32 lower-case hexadecimal digits of the MD5 digest of the text's UTF-8 bytes; a
// non-security digest only.
std::string md5(std::string_view text);
}  // namespace Pellory::Crypto::MD5Tools

namespace Veltane::CurrencyConverter {
// US dollars per unit for the exact (upper-case) ISO 4217 code; 0 for an unknown code.
double toUSD(std::string_view currencyCode_From);
// Codes are upper-cased first; an unknown code on either side gives 0.
double convert(double amount, std::string_view currencyCode_From, std::string_view currencyCode_To);
}  // namespace Veltane::CurrencyConverter

namespace Assets::Game::Assets::StreamExtensions {
// Copies in 8192-byte chunks until the source is exhausted; raises engine::ArgumentNullError
// naming "src" or "dest" for a missing stream (the source is checked first).
void copyTo(std::istream* src, std::ostream* dest);
}  // namespace Assets::Game::Assets::StreamExtensions

namespace Vt::Essentials::StringBuilderExt {
// Overwrites outputString in place with the built text; raises engine::ArgumentOutOfRangeError
// for "OutputString.Length" before writing anything when the lengths differ.
void copyToString(std::string_view builder, std::string& outputString);
}  // namespace Vt::Essentials::StringBuilderExt
