// Equality of binding data per type, chosen once per type when the program is built: typed
// overloads for primitives and optional primitives, underlying values for enumerations, a
// structure's own static equals or operator== otherwise; reference-like data compares by identity.
#pragma once
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/base/exceptions.h"
#include "engine/core/ref.h"

namespace Vt::Essentials {

namespace detail {

template <class T>
struct IsOptional : std::false_type {};
template <class U>
struct IsOptional<std::optional<U>> : std::true_type {
  using Inner = U;
};

template <class T>
struct IsRef : std::false_type {};
template <class U>
struct IsRef<engine::Ref<U>> : std::true_type {};

template <class T>
struct IsSharedPtr : std::false_type {};
template <class U>
struct IsSharedPtr<std::shared_ptr<U>> : std::true_type {};

template <class T>
concept Iterable = requires(const T& t) {
  std::begin(t);
  std::end(t);
};

// Bytes that fully decide equality (no padding, no floats).
template <class T>
concept BytewiseComparable = std::is_trivially_copyable_v<T> && std::has_unique_object_representations_v<T>;

template <class T>
concept HasStaticEquals = requires(const T& a, const T& b) {
  { T::equals(a, b) } -> std::same_as<bool>;
};

template <class T>
concept HasEqualityOperator = requires(const T& a, const T& b) {
  { a == b } -> std::same_as<bool>;
};

template <class T>
concept HasMemberEquals = requires(const T& a, const T& b) {
  { a.equals(b) } -> std::same_as<bool>;
};

template <class T>
concept Hashable = requires(const T& a) {
  { std::hash<T>{}(a) } -> std::convertible_to<std::size_t>;
};

}  // namespace detail

// What a datum is for the bindings: reference data (pointers, engine references, shared
// objects, strings and collections) can be "null" and is compared by identity or its own
// equality; every other type is value data. An empty string stands for the null string; a
// collection is never null. Specialise for a type that needs another answer.
template <class T>
struct BindingDataTraits {
  static constexpr bool isReference = std::is_pointer_v<T> || detail::IsRef<T>::value ||
                                      detail::IsSharedPtr<T>::value || std::is_same_v<T, std::string> ||
                                      detail::Iterable<T>;
  // Strings and collections are enumerable: bindings skip their equality test.
  static constexpr bool isEnumerable = std::is_same_v<T, std::string> || detail::Iterable<T>;

  static bool isNull(const T& v) {
    if constexpr (std::is_pointer_v<T> || detail::IsSharedPtr<T>::value) {
      return v == nullptr;
    } else if constexpr (detail::IsRef<T>::value) {
      // The reference only, not whether the engine has destroyed the object since.
      return !v.isSet();
    } else if constexpr (std::is_same_v<T, std::string>) {
      return v.empty();
    } else {
      (void)v;
      return false;
    }
  }
};

class GenericEqualityComparer {
 public:
  template <class T>
  using Compare = bool (*)(const T& a, const T& b);

  // Which rule decides equality for a type; fixed when the program is built.
  enum class Rule {
    Reference,          // identity (pointers, references) or the object's own equality
    Primitive,          // typed overload
    NullablePrimitive,  // typed overload of the optional
    Enum,               // underlying value (at most 4 bytes)
    NullableEnum,
    StaticEquals,       // the structure's static equals(a, b) -> bool
    EqualityOperator,   // the structure's operator== -> bool
    ValueType,          // hash (when there is one) then own equality / bytes
    NullableValueType,
    NotImplemented,     // a primitive without an overload: every comparison fails
  };

  template <class T>
  static constexpr Rule ruleFor();

  // Primitive types with a typed overload below.
  template <class U>
  static constexpr bool hasOverload = std::is_same_v<U, bool> || std::is_same_v<U, std::uint8_t> ||
                                      std::is_same_v<U, std::int8_t> || std::is_same_v<U, char> ||
                                      std::is_same_v<U, std::int16_t> || std::is_same_v<U, std::uint16_t> ||
                                      std::is_same_v<U, std::int32_t> || std::is_same_v<U, std::uint32_t> ||
                                      std::is_same_v<U, long> || std::is_same_v<U, unsigned long> ||
                                      std::is_same_v<U, long long> || std::is_same_v<U, unsigned long long> ||
                                      std::is_same_v<U, float> || std::is_same_v<U, double>;

  // The generic entry the bindings call.
  template <class T>
  static bool equals(const T& a, const T& b);

  // Primitive overloads and their optional forms.
  static bool equals(bool a, bool b) { return a == b; }
  static bool equals(std::uint8_t a, std::uint8_t b) { return a == b; }
  static bool equals(std::int8_t a, std::int8_t b) { return a == b; }
  static bool equals(char a, char b) { return a == b; }
  static bool equals(std::int16_t a, std::int16_t b) { return a == b; }
  static bool equals(std::uint16_t a, std::uint16_t b) { return a == b; }
  static bool equals(std::int32_t a, std::int32_t b) { return a == b; }
  static bool equals(std::uint32_t a, std::uint32_t b) { return a == b; }
  static bool equals(long a, long b) { return a == b; }
  static bool equals(unsigned long a, unsigned long b) { return a == b; }
  static bool equals(long long a, long long b) { return a == b; }
  static bool equals(unsigned long long a, unsigned long long b) { return a == b; }
  // NaN equals nothing; +0 equals -0.
  static bool equals(float a, float b) { return a == b; }
  static bool equals(double a, double b) { return a == b; }

  template <class U>
    requires hasOverload<U>
  static bool equals(const std::optional<U>& a, const std::optional<U>& b) {
    if (!a.has_value() || !b.has_value()) return a.has_value() == b.has_value();
    return equals(*a, *b);
  }

 private:
  template <class U>
    requires hasOverload<U>
  static bool equalsPrimitive(U a, U b) {
    return equals(a, b);
  }

  template <class U>
  static constexpr bool isPrimitive = std::is_arithmetic_v<U>;

  template <class T>
  static bool enumEquals(const T& a, const T& b) {
    using Under = std::underlying_type_t<T>;
    return static_cast<Under>(a) == static_cast<Under>(b);
  }

  template <class T>
  static bool valueTypeEquals(const T& a, const T& b) {
    if constexpr (detail::Hashable<T>) {
      if (std::hash<T>{}(a) != std::hash<T>{}(b)) return false;
    }
    if constexpr (std::is_enum_v<T>) {
      return enumEquals(a, b);
    } else if constexpr (detail::HasMemberEquals<T>) {
      return a.equals(b);
    } else {
      static_assert(detail::BytewiseComparable<T>,
                    "no equality for this binding data type: give it a static equals or operator==");
      return std::memcmp(&a, &b, sizeof(T)) == 0;
    }
  }

  template <class T>
  static bool referenceEquals(const T& a, const T& b) {
    if constexpr (std::is_pointer_v<T> || detail::IsSharedPtr<T>::value) {
      return a == b;
    } else if constexpr (detail::IsRef<T>::value) {
      // The address alone is no identity: a new object may live where a destroyed one did.
      return a.getUnchecked() == b.getUnchecked() && a.alive() == b.alive();
    } else if constexpr (detail::HasEqualityOperator<T>) {
      return a == b;
    } else {
      return &a == &b;
    }
  }
};

template <class T>
constexpr GenericEqualityComparer::Rule GenericEqualityComparer::ruleFor() {
  if constexpr (BindingDataTraits<T>::isReference) {
    return Rule::Reference;
  } else if constexpr (detail::IsOptional<T>::value) {
    using U = typename detail::IsOptional<T>::Inner;
    if constexpr (isPrimitive<U>) {
      return hasOverload<U> ? Rule::NullablePrimitive : Rule::NotImplemented;
    } else if constexpr (std::is_enum_v<U>) {
      return sizeof(U) <= 4 ? Rule::NullableEnum : Rule::NullableValueType;
    } else if constexpr (detail::HasStaticEquals<U>) {
      return Rule::StaticEquals;
    } else {
      return Rule::NullableValueType;
    }
  } else if constexpr (isPrimitive<T>) {
    return hasOverload<T> ? Rule::Primitive : Rule::NotImplemented;
  } else if constexpr (std::is_enum_v<T>) {
    return sizeof(T) <= 4 ? Rule::Enum : Rule::ValueType;
  } else if constexpr (detail::HasStaticEquals<T>) {
    return Rule::StaticEquals;
  } else if constexpr (detail::HasEqualityOperator<T>) {
    return Rule::EqualityOperator;
  } else {
    return Rule::ValueType;
  }
}

template <class T>
bool GenericEqualityComparer::equals(const T& a, const T& b) {
  constexpr Rule rule = ruleFor<T>();
  if constexpr (rule == Rule::Reference) {
    return referenceEquals(a, b);
  } else if constexpr (rule == Rule::NotImplemented) {
    if constexpr (detail::IsOptional<T>::value)
      throw engine::NotImplementedError("Equals for nullable Primitive not implemented. DO IT NOW!");
    else
      throw engine::NotImplementedError("Equals for Primitive not implemented. DO IT NOW!");
  } else if constexpr (rule == Rule::Primitive) {
    return equalsPrimitive(a, b);
  } else if constexpr (rule == Rule::Enum) {
    return enumEquals(a, b);
  } else if constexpr (rule == Rule::StaticEquals && !detail::IsOptional<T>::value) {
    return T::equals(a, b);
  } else if constexpr (rule == Rule::EqualityOperator) {
    return a == b;
  } else if constexpr (rule == Rule::ValueType) {
    return valueTypeEquals(a, b);
  } else {
    // The optional forms: neither has a value, or both have equal values.
    if (!a.has_value() || !b.has_value()) return a.has_value() == b.has_value();
    using U = typename detail::IsOptional<T>::Inner;
    if constexpr (rule == Rule::NullablePrimitive) {
      return equalsPrimitive(*a, *b);
    } else if constexpr (rule == Rule::NullableEnum) {
      return enumEquals(*a, *b);
    } else if constexpr (rule == Rule::StaticEquals) {
      return U::equals(*a, *b);
    } else {
      return valueTypeEquals(*a, *b);
    }
  }
}

}  // namespace Vt::Essentials
