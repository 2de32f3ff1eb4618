// Number texts in the invariant form: the shortest text that reads back to the same value,
// and the 17-significant-digit form used to write exact floats into logs and files.
#pragma once
#include <initializer_list>
#include <string>

namespace Vt::Essentials {

// Shortest round-trip text; "E+XX" exponent beyond 7 (float) or 15 (double) integer digits
// or below 1E-04; "NaN", "Infinity", "-Infinity" for the special values.
std::string shortestText(float value);
std::string shortestText(double value);
// 17 significant digits, trailing zeros dropped ("G17").
std::string textG17(double value);
// "(a, b, ...)" of textG17 forms, the vector and quaternion text.
std::string textG17Tuple(std::initializer_list<double> values);

}  // namespace Vt::Essentials
