// A stable sort that merges through a caller-kept buffer instead of the temporary buffer
// std::stable_sort allocates on every call: same order as std::stable_sort, no allocation
// once `buffer` has reached the largest size sorted with it.
#pragma once
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace engine {

template <class T, class Less>
void stableSort(std::vector<T>& items, std::vector<T>& buffer, Less less) {
  const std::size_t n = items.size();
  if (n < 2) return;
  // Short runs by insertion (stable: an element moves only past strictly greater ones).
  constexpr std::size_t kRun = 16;
  for (std::size_t lo = 0; lo < n; lo += kRun) {
    const std::size_t hi = std::min(n, lo + kRun);
    for (std::size_t i = lo + 1; i < hi; ++i) {
      if (!less(items[i], items[i - 1])) continue;
      T moving = std::move(items[i]);
      std::size_t j = i;
      for (; j > lo && less(moving, items[j - 1]); --j) items[j] = std::move(items[j - 1]);
      items[j] = std::move(moving);
    }
  }
  if (n <= kRun) return;
  // Bottom-up merges back and forth; std::merge takes from the left run on ties.
  buffer.clear();
  buffer.resize(n);
  std::vector<T>* from = &items;
  std::vector<T>* to = &buffer;
  for (std::size_t width = kRun; width < n; width *= 2) {
    for (std::size_t lo = 0; lo < n; lo += 2 * width) {
      const std::size_t mid = std::min(n, lo + width), hi = std::min(n, lo + 2 * width);
      auto f = from->begin();
      std::merge(std::make_move_iterator(f + static_cast<std::ptrdiff_t>(lo)),
                 std::make_move_iterator(f + static_cast<std::ptrdiff_t>(mid)),
                 std::make_move_iterator(f + static_cast<std::ptrdiff_t>(mid)),
                 std::make_move_iterator(f + static_cast<std::ptrdiff_t>(hi)),
                 to->begin() + static_cast<std::ptrdiff_t>(lo), less);
    }
    std::swap(from, to);
  }
  if (from != &items) std::move(buffer.begin(), buffer.end(), items.begin());
  buffer.clear();
}

}  // namespace engine
