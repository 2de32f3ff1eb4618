// Random picks, duplicate tests and index searches over any sequence, and a stable sort
// that keeps equal elements in their order.
#pragma once
#include <functional>
#include <optional>
#include <ranges>
#include <vector>

#include "engine/base/exceptions.h"
#include "utils/random_helper.h"
#include "utils/veltane_profiling.h"

namespace Vt::Essentials {

namespace EnumerableHelper {

// Separate from the other shared generators; seeded from the clock on first use.
Math::RandomEngine& sharedRandom();

namespace detail {
template <std::ranges::input_range R, typename Pred>
auto candidates(const R& enumerable, const Pred& predicate) {
  std::vector<std::ranges::range_value_t<R>> items;
  for (const auto& e : enumerable)
    if (predicate(e)) items.push_back(e);
  return items;
}
inline constexpr auto kAll = [](const auto&) { return true; };
}  // namespace detail

// A uniformly chosen element (among those satisfying predicate); nullopt when there is none.
template <std::ranges::input_range R, typename Pred = decltype(detail::kAll)>
std::optional<std::ranges::range_value_t<R>> takeRandomOrDefault(const R& enumerable, Math::RandomEngine& random,
                                                                 const Pred& predicate = detail::kAll) {
  auto items = detail::candidates(enumerable, predicate);
  if (items.empty()) return std::nullopt;
  const int index = Math::RandomGenerator::nextInt(random, 0, static_cast<int>(items.size()));
  return items[static_cast<size_t>(index)];
}
template <std::ranges::input_range R, typename Pred = decltype(detail::kAll)>
std::optional<std::ranges::range_value_t<R>> takeRandomOrDefault(const R& enumerable,
                                                                 const Pred& predicate = detail::kAll) {
  return takeRandomOrDefault(enumerable, sharedRandom(), predicate);
}

// The same, raising engine::InvalidOperationError("Enumeration object is empty") instead.
template <std::ranges::input_range R, typename Pred = decltype(detail::kAll)>
std::ranges::range_value_t<R> takeRandom(const R& enumerable, Math::RandomEngine& random,
                                         const Pred& predicate = detail::kAll) {
  auto pick = takeRandomOrDefault(enumerable, random, predicate);
  if (!pick) throw engine::InvalidOperationError("Enumeration object is empty");
  return *pick;
}
template <std::ranges::input_range R, typename Pred = decltype(detail::kAll)>
std::ranges::range_value_t<R> takeRandom(const R& enumerable, const Pred& predicate = detail::kAll) {
  return takeRandom(enumerable, sharedRandom(), predicate);
}

// True as soon as an element equals an earlier one under comparer.
template <std::ranges::input_range R, typename T = std::ranges::range_value_t<R>>
bool hasDuplicates(const R& enumerable, const std::function<bool(const T&, const T&)>& comparer) {
  if (!comparer) throw engine::ArgumentNullError("comparer");
  std::vector<T> seen;
  for (const auto& e : enumerable) {
    for (const auto& s : seen)
      if (comparer(s, e)) return true;
    seen.push_back(e);
  }
  return false;
}
template <std::ranges::input_range R>
bool hasDuplicates(const R& enumerable) {
  using T = std::ranges::range_value_t<R>;
  return hasDuplicates<R, T>(enumerable, [](const T& a, const T& b) { return a == b; });
}

// Zero-based position of the first element satisfying predicate, -1 when none.
template <std::ranges::input_range R, typename Pred>
int indexOf(const R& enumerable, const Pred& predicate) {
  int i = 0;
  for (const auto& e : enumerable) {
    if (predicate(e)) return i;
    ++i;
  }
  return -1;
}
// The same, and t := that element (the default value when none).
template <std::ranges::input_range R, typename Pred, typename T>
int indexOf(const R& enumerable, const Pred& predicate, T& t) {
  int i = 0;
  for (const auto& e : enumerable) {
    if (predicate(e)) {
      t = e;
      return i;
    }
    ++i;
  }
  t = T{};
  return -1;
}

}  // namespace EnumerableHelper

namespace ListHelper {

// Bubble sort that swaps only strictly greater pairs; each pass ends at the last swap.
template <typename T, typename T2, typename Selector>
void stableBubbleSort(std::vector<T>& list, const std::function<int(const T2&, const T2&)>& comparison,
                      const Selector& compareSelector) {
  size_t n = list.size();
  while (n > 1) {
    size_t last = 1;
    for (size_t i = 1; i < n; ++i) {
      if (comparison(compareSelector(list[i - 1]), compareSelector(list[i])) > 0) {
        std::swap(list[i - 1], list[i]);
        last = i;
      }
    }
    n = last;
  }
}

template <typename T>
void stableBubbleSort(std::vector<T>& list, const std::function<int(const T&, const T&)>& comparison) {
  auto scope = VeltaneProfiling::profile("ListHelper.StableBubbleSort");
  stableBubbleSort<T, T>(list, comparison, [](const T& t) -> const T& { return t; });
}

}  // namespace ListHelper
}  // namespace Vt::Essentials
