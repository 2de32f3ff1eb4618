// Number parsing that ignores the device's culture: "." as decimal point, "," only as an
// optional group separator. Used for every number read from tables, files and scene data.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace Vt::Essentials {

// Accepted forms: surrounding white space, one leading sign, digits with an optional
// decimal point and exponent (floating forms), "Infinity"/"NaN" (floating forms).
struct NumberSyntax {
  bool allowDecimal = true;    // decimal point and exponent
  bool allowThousands = false; // "," inside the integer digits
};

std::optional<double> tryParseDouble(std::string_view text, NumberSyntax syntax = {});
std::optional<float> tryParseFloat(std::string_view text, NumberSyntax syntax = {});
// Integer style: white space and a leading sign; fails on overflow.
std::optional<int32_t> tryParseInt32(std::string_view text);

namespace CultureNeutralParse {
// Raise engine::FormatError for a malformed text.
float parseFloat(std::string_view text);
double parseDouble(std::string_view text);
int parseInt(std::string_view text);
}  // namespace CultureNeutralParse

}  // namespace Vt::Essentials
