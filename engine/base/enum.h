// Enums with name tables, for text round trips (settings, logs, scene files, the cheat menu).
//   ENGINE_ENUM(Fruit, (Apple, 0), (Pear, 1))              enum class Fruit : int
//   ENGINE_ENUM_TYPED(Code, uint8_t, (A, 1), (B, 2))         other underlying type
//   ENGINE_FLAGS(Mask, (None, 0), (Red, 1), (Blue, 2))       bit operators; names join as "Red, Blue"
// Use at namespace scope (the tables are found by argument-dependent lookup).
#pragma once
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine {

// One row of an enum's table. The name views a string literal made by the macro, so it can be
// handed out without copying.
template <class E>
struct EnumEntry {
  E value;
  std::string_view name;
};

namespace detail {

// Satisfied when an engineEnumTable overload accepts a pointer to E. The null pointer only selects
// the overload by its type and is not read.
template <class E>
concept TabledEnum = std::is_enum_v<E> && requires { engineEnumTable(static_cast<E*>(nullptr)); };

// One compile-time table per enum with static storage, so the spans and names handed out below
// stay valid for the whole run.
template <class E>
inline constexpr auto kEnumTable = engineEnumTable(static_cast<E*>(nullptr));

// Only the flags macros declare engineEnumIsFlags. For a plain enum the requires test fails and
// the call is discarded, so the missing function is not an error.
template <class E>
constexpr bool isFlagsEnum() {
  if constexpr (requires { engineEnumIsFlags(static_cast<E*>(nullptr)); }) {
    return engineEnumIsFlags(static_cast<E*>(nullptr));
  } else {
    return false;
  }
}

// Strips spaces and tabs only. The result points into the caller's text and lives no longer than
// it does.
inline std::string_view trimAscii(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Folds only A to Z, independent of locale; other bytes have to match exactly.
inline bool equalsIgnoreCaseAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace detail

// Every declared value in declaration order.
template <detail::TabledEnum E>
std::span<const EnumEntry<E>> enumEntries() {
  return {detail::kEnumTable<E>.data(), detail::kEnumTable<E>.size()};
}

// Copies the value column into a static array on the first call for each enum type; later calls
// return a view of the same array.
template <detail::TabledEnum E>
std::span<const E> enumValues() {
  static const auto values = [] {
    std::array<E, detail::kEnumTable<E>.size()> out{};
    for (size_t i = 0; i < out.size(); ++i) out[i] = detail::kEnumTable<E>[i].value;
    return out;
  }();
  return {values.data(), values.size()};
}

// Tests for an exact table entry, so a combination of flags without its own name is not defined:
// with Red = 1 and Blue = 2, the value 3 gives false.
template <detail::TabledEnum E>
constexpr bool enumIsDefined(E v) {
  for (const auto& e : detail::kEnumTable<E>)
    if (e.value == v) return true;
  return false;
}

// Declared name of a value, empty when the value has no name of its own.
template <detail::TabledEnum E>
constexpr std::string_view enumDeclaredName(E v) {
  for (const auto& e : detail::kEnumTable<E>)
    if (e.value == v) return e.name;
  return {};
}

// Text form: the declared name; for flags the names of the set bits joined by ", " in
// ascending value order (larger combined names win over their single bits); otherwise,
// or when bits are left over, the number.
template <detail::TabledEnum E>
std::string enumName(E v) {
  using U = std::underlying_type_t<E>;
  // An exact match comes first. This is also how a named zero such as None gets its text, since
  // the flag search below skips entries without bits.
  if (auto n = enumDeclaredName(v); !n.empty()) return std::string(n);
  const auto raw = static_cast<U>(v);
  if constexpr (detail::isFlagsEnum<E>()) {
    using UU = std::make_unsigned_t<U>;
    const auto& table = detail::kEnumTable<E>;
    constexpr size_t n = detail::kEnumTable<E>.size();
    std::array<size_t, n> order{};
    for (size_t i = 0; i < n; ++i) order[i] = i;
    auto bitsOf = [&](size_t i) { return static_cast<UU>(static_cast<U>(table[i].value)); };
    // Insertion sort: tables are short and this stays allocation-free.
    for (size_t i = 1; i < n; ++i)
      for (size_t j = i; j > 0 && bitsOf(order[j - 1]) > bitsOf(order[j]); --j) std::swap(order[j - 1], order[j]);
    UU rest = static_cast<UU>(raw);
    std::array<bool, n> used{};
    // Goes from the largest entry down, each match taking its bits out of rest. With Red = 1, Blue
    // = 2, Purple = 3 and Green = 4, the value 7 gives up 4 to Green, then 3 to Purple; Red and
    // Blue find nothing left, and the text is "Purple, Green".
    for (size_t k = n; k-- > 0;) {
      const UU bits = bitsOf(order[k]);
      // A zero entry would match whatever is left, so it has to be excluded or None would appear
      // in every joined text.
      if (bits != 0 && (rest & bits) == bits) {
        rest = static_cast<UU>(rest & ~bits);
        used[k] = true;
      }
    }
    // Names are used only if they account for every bit. With Red = 1 and no entry for 8, the
    // value 9 is written as "9", so no bit is lost in the text.
    if (rest == 0) {
      std::string joined;
      for (size_t k = 0; k < n; ++k) {
        if (!used[k]) continue;
        if (!joined.empty()) joined += ", ";
        joined += table[order[k]].name;
      }
      // Still empty when the value is zero and zero has no name; the number "0" is returned below.
      if (!joined.empty()) return joined;
    }
  }
  return std::to_string(raw);
}

// Parses a declared name (case-sensitive unless asked), a number, or for any enum a
// comma-separated list of names/numbers that is OR-ed together. Nothing on bad text.
template <detail::TabledEnum E>
std::optional<E> enumParse(std::string_view text, bool ignoreCase = false) {
  using U = std::underlying_type_t<E>;
  // Parses one list item, trying names before numbers. The lambda yields the underlying type so
  // that the items can be OR-ed without needing flag operators on E.
  auto one = [&](std::string_view part) -> std::optional<U> {
    part = detail::trimAscii(part);
    if (part.empty()) return std::nullopt;
    for (const auto& e : detail::kEnumTable<E>) {
      if (ignoreCase ? detail::equalsIgnoreCaseAscii(e.name, part) : e.name == part)
        return static_cast<U>(e.value);
    }
    const char* first = part.data();
    // from_chars accepts a leading minus for signed types but no plus, so the plus is skipped by
    // hand.
    if (*first == '+') ++first;
    U number{};
    auto [ptr, ec] = std::from_chars(first, part.data() + part.size(), number);
    // The whole item must be consumed and fit U: "12x" fails, and so does "300" for a uint8_t
    // enum. A number that fits is accepted even if no entry declares it; callers that care can
    // check enumIsDefined.
    if (ec == std::errc() && ptr == part.data() + part.size() && first != ptr) return number;
    return std::nullopt;
  };
  if (text.find(',') == std::string_view::npos) {
    auto v = one(text);
    if (!v) return std::nullopt;
    return static_cast<E>(*v);
  }
  U combined{};
  while (true) {
    const size_t comma = text.find(',');
    // When no comma is left, the count is npos and substr takes the rest. One bad item rejects the
    // whole list, and an empty item is bad, so "Red,,Blue" and "Red," both give nothing, while
    // "Red, Blue" gives 1 | 2 = 3.
    auto v = one(text.substr(0, comma));
    if (!v) return std::nullopt;
    combined = static_cast<U>(combined | *v);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return static_cast<E>(combined);
}

// True only when all bits of flag are set: value 1 with flag 3 gives 1 & 3 = 1, which is not 3, so
// false. A zero flag is therefore contained in every value. Works on enums without a table too.
template <class E>
  requires std::is_enum_v<E>
constexpr bool hasFlag(E value, E flag) {
  using U = std::underlying_type_t<E>;
  return (static_cast<U>(value) & static_cast<U>(flag)) == static_cast<U>(flag);
}

}  // namespace engine

// ---- preprocessor plumbing: a for-each over up to 256 entries ----
#define ENGINE_PP_PARENS ()
// Each level repeats the one below four times, so the innermost macro is applied 4 * 4 * 4 * 4 =
// 256 times. Each pass rescans the text, letting one more postponed step of the for-each run.
#define ENGINE_PP_EXPAND(...) ENGINE_PP_EXPAND4(ENGINE_PP_EXPAND4(ENGINE_PP_EXPAND4(ENGINE_PP_EXPAND4(__VA_ARGS__))))
#define ENGINE_PP_EXPAND4(...) ENGINE_PP_EXPAND3(ENGINE_PP_EXPAND3(ENGINE_PP_EXPAND3(ENGINE_PP_EXPAND3(__VA_ARGS__))))
#define ENGINE_PP_EXPAND3(...) ENGINE_PP_EXPAND2(ENGINE_PP_EXPAND2(ENGINE_PP_EXPAND2(ENGINE_PP_EXPAND2(__VA_ARGS__))))
#define ENGINE_PP_EXPAND2(...) ENGINE_PP_EXPAND1(ENGINE_PP_EXPAND1(ENGINE_PP_EXPAND1(ENGINE_PP_EXPAND1(__VA_ARGS__))))
#define ENGINE_PP_EXPAND1(...) __VA_ARGS__
// An empty list expands to nothing, because __VA_OPT__ drops the whole call.
#define ENGINE_PP_FOR_EACH(macro, ctx, ...) \
  __VA_OPT__(ENGINE_PP_EXPAND(ENGINE_PP_FOR_EACH_HELPER(macro, ctx, __VA_ARGS__)))
// Emits one entry, then postpones the rest. A macro cannot expand inside its own expansion, so the
// name AGAIN is left apart from its parentheses and becomes a call to this helper only on the next
// rescan.
#define ENGINE_PP_FOR_EACH_HELPER(macro, ctx, a1, ...) \
  macro(ctx, a1) __VA_OPT__(ENGINE_PP_FOR_EACH_AGAIN ENGINE_PP_PARENS(macro, ctx, __VA_ARGS__))
#define ENGINE_PP_FOR_EACH_AGAIN() ENGINE_PP_FOR_EACH_HELPER

// The pair's own parentheses act as the argument list: (Apple, 0) becomes Apple = 0 with a
// trailing comma, which an enum body allows.
#define ENGINE_ENUM_DECL_I(name, value) name = value,
#define ENGINE_ENUM_DECL(ctx, pair) ENGINE_ENUM_DECL_I pair
#define ENGINE_ENUM_ENTRY_I(ctx, name, value) ::engine::EnumEntry<ctx>{ctx::name, #name},
// The extra step lets the unwrapped pair expand and split into two arguments before ENTRY_I is
// called. For Fruit, (Apple, 0) becomes Apple, 0 and then an entry holding Fruit::Apple and
// "Apple".
#define ENGINE_ENUM_ENTRY_J(ctx, ...) ENGINE_ENUM_ENTRY_I(ctx, __VA_ARGS__)
#define ENGINE_ENUM_ENTRY(ctx, pair) ENGINE_ENUM_ENTRY_J(ctx, ENGINE_ENUM_UNPAREN pair)
#define ENGINE_ENUM_UNPAREN(...) __VA_ARGS__

// Declares the enum and, beside it in the same namespace, the function returning its table. The
// array's type and length are deduced from the entries, so at least one is required.
#define ENGINE_ENUM_TYPED(Name, Type, ...)                                                   \
  enum class Name : Type { ENGINE_PP_FOR_EACH(ENGINE_ENUM_DECL, Name, __VA_ARGS__) };        \
  [[maybe_unused]] constexpr auto engineEnumTable(Name*) {                                   \
    return std::array{ENGINE_PP_FOR_EACH(ENGINE_ENUM_ENTRY, Name, __VA_ARGS__)};             \
  }

#define ENGINE_ENUM(Name, ...) ENGINE_ENUM_TYPED(Name, int, __VA_ARGS__)

// Bit operators for an enum class used as a set of flags.
#define ENGINE_FLAGS_OPERATORS(Name)                                                          \
  [[maybe_unused]] constexpr bool engineEnumIsFlags(Name*) { return true; }                   \
  constexpr Name operator|(Name a, Name b) {                                                  \
    using U = std::underlying_type_t<Name>;                                                   \
    return static_cast<Name>(static_cast<U>(a) | static_cast<U>(b));                          \
  }                                                                                           \
  constexpr Name operator&(Name a, Name b) {                                                  \
    using U = std::underlying_type_t<Name>;                                                   \
    return static_cast<Name>(static_cast<U>(a) & static_cast<U>(b));                          \
  }                                                                                           \
  constexpr Name operator^(Name a, Name b) {                                                  \
    using U = std::underlying_type_t<Name>;                                                   \
    return static_cast<Name>(static_cast<U>(a) ^ static_cast<U>(b));                          \
  }                                                                                           \
  constexpr Name operator~(Name a) {                                                          \
    using U = std::underlying_type_t<Name>;                                                   \
    return static_cast<Name>(static_cast<U>(~static_cast<U>(a)));                             \
  }                                                                                           \
  constexpr Name& operator|=(Name& a, Name b) { return a = a | b; }                           \
  constexpr Name& operator&=(Name& a, Name b) { return a = a & b; }                           \
  constexpr Name& operator^=(Name& a, Name b) { return a = a ^ b; }

// The operators come second because they need the complete enum. They also bring the marker
// function that makes enumName join names.
#define ENGINE_FLAGS_TYPED(Name, Type, ...) \
  ENGINE_ENUM_TYPED(Name, Type, __VA_ARGS__) \
  ENGINE_FLAGS_OPERATORS(Name)

#define ENGINE_FLAGS(Name, ...) ENGINE_FLAGS_TYPED(Name, int, __VA_ARGS__)
