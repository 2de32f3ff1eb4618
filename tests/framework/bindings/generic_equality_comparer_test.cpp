/*
 * Checks which comparison rule the generic equality comparer picks for a type and what that rule
 * then answers. The static_asserts fix the choice at compile time, so a changed mapping stops the
 * build before a test runs. The run-time tests then pass pairs of values through `eq` and compare
 * the answers with a table. The small types declared first each steer the choice towards one rule,
 * and their field values are picked so that a different rule would give a different answer or
 * classification. Types without a comparison still compile and fail with an exception when
 * compared.
 */
#include "framework/bindings/generic_equality_comparer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/math/vec3.h"

namespace Vt::Essentials {
namespace {

using Rule = GenericEqualityComparer::Rule;

// An int-sized enum takes the Enum rule.
enum class SmallEnum : int { A = 1, B = 2 };
// The 64-bit underlying type moves this enum from the Enum rule to ValueType. B is 2 to the power
// 40, a value that does not fit in 32 bits.
enum class WideEnum : std::int64_t { A = 1, B = 1LL << 40 };

// {1, 5} and {1, 9} are equal through the static function but differ as bytes, so the table can
// tell the two rules apart.
struct WithStaticEquals {
  int a = 0;
  int ignored = 0;
  // Only `a` decides equality, so the rule is visible from the outside.
  static bool equals(const WithStaticEquals& x, const WithStaticEquals& y) { return x.a == y.a; }
};
// The operator is used for the bare type, while an optional of it falls to NullableValueType; a
// static `equals` keeps its rule in both forms.
struct WithOperator {
  int a = 0;
  bool operator==(const WithOperator& o) const { return a == o.a; }
};
// operator== that does not answer bool exactly is passed over.
struct WithIntOperator {
  int a = 0;
  int operator==(const WithIntOperator& o) const { return a == o.a ? 1 : 0; }
};
// Two 32-bit fields leave no padding between them, so a byte comparison depends on the field
// values alone.
struct PlainPod {
  std::int32_t a = 0;
  std::int32_t b = 0;
};

// The rule chosen for each kind of datum.
static_assert(GenericEqualityComparer::ruleFor<bool>() == Rule::Primitive);
static_assert(GenericEqualityComparer::ruleFor<int>() == Rule::Primitive);
static_assert(GenericEqualityComparer::ruleFor<double>() == Rule::Primitive);
// long double is a floating-point type without a comparison of its own. Asking for its rule is
// legal at compile time; the failure comes when equals runs.
static_assert(GenericEqualityComparer::ruleFor<long double>() == Rule::NotImplemented);
static_assert(GenericEqualityComparer::ruleFor<std::optional<int>>() == Rule::NullablePrimitive);
static_assert(GenericEqualityComparer::ruleFor<std::optional<long double>>() == Rule::NotImplemented);
static_assert(GenericEqualityComparer::ruleFor<SmallEnum>() == Rule::Enum);
static_assert(GenericEqualityComparer::ruleFor<std::optional<SmallEnum>>() == Rule::NullableEnum);
static_assert(GenericEqualityComparer::ruleFor<WideEnum>() == Rule::ValueType);
static_assert(GenericEqualityComparer::ruleFor<std::optional<WideEnum>>() == Rule::NullableValueType);
static_assert(GenericEqualityComparer::ruleFor<WithStaticEquals>() == Rule::StaticEquals);
// Wrapping in optional does not change the rule here, unlike the enum and primitive cases above.
static_assert(GenericEqualityComparer::ruleFor<std::optional<WithStaticEquals>>() == Rule::StaticEquals);
static_assert(GenericEqualityComparer::ruleFor<WithOperator>() == Rule::EqualityOperator);
static_assert(GenericEqualityComparer::ruleFor<std::optional<WithOperator>>() == Rule::NullableValueType);
// The int result would convert to bool, but the rule asks for exactly bool, so the type is treated
// as if it had no operator.
static_assert(GenericEqualityComparer::ruleFor<WithIntOperator>() == Rule::ValueType);
static_assert(GenericEqualityComparer::ruleFor<PlainPod>() == Rule::ValueType);
static_assert(GenericEqualityComparer::ruleFor<engine::Vec3>() == Rule::EqualityOperator);
// Strings, pointers and vectors share one rule, yet the table below shows strings compared by
// characters and raw pointers by address.
static_assert(GenericEqualityComparer::ruleFor<std::string>() == Rule::Reference);
static_assert(GenericEqualityComparer::ruleFor<int*>() == Rule::Reference);
static_assert(GenericEqualityComparer::ruleFor<std::vector<int>>() == Rule::Reference);

// Both parameters share T, so a call with differing argument types must name it, as in
// eq<int*>(&x, nullptr).
template <class T>
bool eq(const T& a, const T& b) {
  return GenericEqualityComparer::equals<T>(a, b);
}

TEST(GenericEqualityComparer, ValueCases) {
  // The same NaN is passed on both sides: a byte comparison would call it equal, the
  // floating-point comparison does not. +0 and -0 are the reverse case, with different bytes but
  // equal values.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const double dnan = std::numeric_limits<double>::quiet_NaN();
  // `got` is filled while the array is built, so every comparison has run before the first
  // expectation is checked.
  struct Case {
    const char* what;
    bool got;
    bool expected;
  };
  // x and y hold the same number, so a comparison that followed the pointers would wrongly report
  // &x and &y as equal.
  int x = 1;
  int y = 1;
  const Case cases[] = {
      {"float NaN vs NaN", eq(nan, nan), false},
      {"double NaN vs NaN", eq(dnan, dnan), false},
      {"float +0 vs -0", eq(0.0f, -0.0f), true},
      {"bool true vs true", eq(true, true), true},
      {"bool true vs false", eq(true, false), false},
      {"int 3 vs 3", eq(3, 3), true},
      {"uint64 max vs max-1", eq<std::uint64_t>(UINT64_MAX, UINT64_MAX - 1), false},
      {"char", eq('a', 'a'), true},
      {"optional int empty vs empty", eq(std::optional<int>{}, std::optional<int>{}), true},
      {"optional int empty vs 0", eq(std::optional<int>{}, std::optional<int>{0}), false},
      {"optional int 0 vs empty", eq(std::optional<int>{0}, std::optional<int>{}), false},
      {"optional int 4 vs 4", eq(std::optional<int>{4}, std::optional<int>{4}), true},
      {"optional float NaN", eq(std::optional<float>{nan}, std::optional<float>{nan}), false},
      {"enum same", eq(SmallEnum::B, static_cast<SmallEnum>(2)), true},
      {"enum differ", eq(SmallEnum::A, SmallEnum::B), false},
      {"optional enum empty vs A", eq(std::optional<SmallEnum>{}, std::optional<SmallEnum>{SmallEnum::A}), false},
      {"wide enum same", eq(WideEnum::B, WideEnum::B), true},
      {"wide enum differ", eq(WideEnum::A, WideEnum::B), false},
      {"static equals ignores other fields", eq(WithStaticEquals{1, 5}, WithStaticEquals{1, 9}), true},
      {"static equals differs", eq(WithStaticEquals{1, 5}, WithStaticEquals{2, 5}), false},
      {"optional static equals", eq(std::optional<WithStaticEquals>{{3, 1}}, std::optional<WithStaticEquals>{{3, 2}}),
       true},
      {"operator==", eq(WithOperator{7}, WithOperator{7}), true},
      {"int operator passed over, bytes differ", eq(WithIntOperator{1}, WithIntOperator{2}), false},
      {"pod bytes equal", eq(PlainPod{1, 2}, PlainPod{1, 2}), true},
      {"pod bytes differ", eq(PlainPod{1, 2}, PlainPod{1, 3}), false},
      {"vec3 within tolerance", eq(engine::Vec3{1, 2, 3}, engine::Vec3{1, 2, 3.000001f}), true},
      {"vec3 apart", eq(engine::Vec3{1, 2, 3}, engine::Vec3{1, 2, 3.1f}), false},
      {"strings with same characters", eq(std::string("ab"), std::string("ab")), true},
      {"string vs empty", eq(std::string("ab"), std::string()), false},
      {"empty vs empty string", eq(std::string(), std::string()), true},
      {"pointers to equal ints are distinct objects", eq(&x, &y), false},
      {"same pointer", eq(&x, &x), true},
      {"null vs null pointer", eq<int*>(nullptr, nullptr), true},
      {"pointer vs null", eq<int*>(&x, nullptr), false},
  };
  // EXPECT lets the remaining rows run after a mismatch, and `what` names the row that failed.
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(GenericEqualityComparer, PrimitiveWithoutOverloadFailsEveryTime) {
  // The second pass shows that the failure repeats and is not tied to the first use of the type.
  for (int i = 0; i < 2; ++i) {
    try {
      eq<long double>(1.0L, 1.0L);
      // FAIL returns from the test, so reaching it cannot be mistaken for the expected exception.
      FAIL() << "expected a failure";
    } catch (const engine::NotImplementedError& e) {
      EXPECT_STREQ(e.what(), "Equals for Primitive not implemented. DO IT NOW!");
    }
    try {
      // Both optionals hold equal values, and the call still throws, with the separate message for
      // nullable types.
      eq(std::optional<long double>{1.0L}, std::optional<long double>{1.0L});
      FAIL() << "expected a failure";
    } catch (const engine::NotImplementedError& e) {
      EXPECT_STREQ(e.what(), "Equals for nullable Primitive not implemented. DO IT NOW!");
    }
  }
}

TEST(GenericEqualityComparer, DirectOverloadsAreCallable) {
  // No template argument is given here, so the argument types select the function.
  EXPECT_TRUE(GenericEqualityComparer::equals(std::optional<double>{}, std::optional<double>{}));
  EXPECT_FALSE(GenericEqualityComparer::equals(std::optional<bool>{true}, std::optional<bool>{false}));
  // The braces keep the operands 16 bits wide; a plain -3 would be an int and test another type.
  EXPECT_TRUE(GenericEqualityComparer::equals(std::int16_t{-3}, std::int16_t{-3}));
}

}  // namespace
}  // namespace Vt::Essentials
