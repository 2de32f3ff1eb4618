// Text helpers for log lines and UI texts: quoting, listing, fast ordinal prefix tests,
// the unescaping of table and editor texts, and joining sequences with a separator.
#pragma once
#include <concepts>
#include <functional>
#include <optional>
#include <ranges>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "utils/number_text.h"

namespace Vt::Essentials {

// The text form of a value, as log lines and joined lists write it.
template <typename T>
std::string toText(const T& value);

namespace detail {
template <typename T>
concept HasToString = requires(const T& t) {
  { t.toString() } -> std::convertible_to<std::string>;
};
template <typename T>
concept Streamable = requires(std::ostream& os, const T& t) { os << t; };
template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};
}  // namespace detail

template <typename T>
std::string toText(const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return value ? "True" : "False";
  } else if constexpr (std::is_same_v<T, char>) {
    return std::string(1, value);
  } else if constexpr (std::is_floating_point_v<T>) {
    return shortestText(value);
  } else if constexpr (std::is_integral_v<T>) {
    return std::to_string(value);
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return std::string(std::string_view(value));
  } else if constexpr (detail::IsOptional<T>::value) {
    return value ? toText(*value) : std::string();
  } else if constexpr (std::is_pointer_v<T>) {
    return value ? toText(*value) : std::string();
  } else if constexpr (detail::HasToString<T>) {
    return value.toString();
  } else if constexpr (std::is_enum_v<T>) {
    return std::to_string(static_cast<std::underlying_type_t<T>>(value));
  } else {
    static_assert(detail::Streamable<T>, "no text form for this type");
    std::ostringstream os;
    os << value;
    return os.str();
  }
}

namespace StringHelper {

// s between two double quotes; an absent text gives "".
std::string quoted(std::string_view s);
std::string quoted(const char* s);
template <typename T>
  requires(!std::is_convertible_v<const T&, std::string_view>)
std::string quoted(const T& o) {
  return quoted(std::string_view(toText(o)));
}

// Every string followed by a line feed.
template <std::ranges::input_range R>
std::string list(const R& strings) {
  std::string out;
  for (const auto& s : strings) {
    out += s;
    out += '\n';
  }
  return out;
}

// Every string quoted and followed by a line feed.
template <std::ranges::input_range R>
std::string quotedList(const R& strings) {
  std::string out;
  for (const auto& s : strings) {
    out += quoted(std::string_view(s));
    out += '\n';
  }
  return out;
}

// "NULL" for an absent value, the quoted list for a sequence of strings, otherwise quoted.
// (Scene objects and components are written as their hierarchy path by the object layer.)
inline std::string inString(std::nullptr_t) { return "NULL"; }
template <typename T>
std::string inString(const T& o) {
  if constexpr (std::is_pointer_v<T>) {
    return o ? inString(*o) : std::string("NULL");
  } else if constexpr (detail::IsOptional<T>::value) {
    return o ? inString(*o) : std::string("NULL");
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return quoted(std::string_view(o));
  } else if constexpr (std::ranges::input_range<T>) {
    if constexpr (std::is_convertible_v<std::ranges::range_value_t<T>, std::string_view>)
      return quotedList(o);
    else
      return quoted(o);
  } else {
    return quoted(o);
  }
}

// Ordinal, character by character; true for an empty prefix.
bool startsWithFast(std::string_view str, std::string_view prefix);
bool endsWithFast(std::string_view str, std::string_view postfix);

// Replaces the escapes \\ \n \t \" and leaves every other backslash in place.
std::string unescape(const std::string& str);
std::optional<std::string> unescape(const std::optional<std::string>& str);
// True when unescape would change the text (it then copies; otherwise it answers the input).
bool needsUnescape(std::string_view str);

// For each element: the separator first unless it is the first one, then aggregate(builder, element).
template <std::ranges::input_range R, typename Aggregate>
std::string& append(std::string& builder, const R& source, std::string_view seperator, Aggregate&& aggregate) {
  bool first = true;
  for (const auto& element : source) {
    if (!first) builder += seperator;
    first = false;
    aggregate(builder, element);
  }
  return builder;
}

template <std::ranges::input_range R, typename Aggregate>
std::string stringify(const R& source, std::string_view seperator, Aggregate&& aggregate) {
  std::string builder;
  append(builder, source, seperator, std::forward<Aggregate>(aggregate));
  return builder;
}

// The elements' text forms separated by seperator; an absent element adds nothing.
template <std::ranges::input_range R>
std::string stringify(const R& source, std::string_view seperator = " ") {
  return stringify(source, seperator, [](std::string& b, const auto& e) { b += toText(e); });
}

}  // namespace StringHelper
}  // namespace Vt::Essentials
