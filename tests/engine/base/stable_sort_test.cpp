/*
 * Checks the stable sort against std::stable_sort and with elements that can only be moved, then
 * the pool of scratch lists used by nested passes. The sort takes a caller's buffer and hands it
 * back empty, so one buffer serves many calls. The pool lends one list per nesting depth and takes
 * it back when the lease ends.
 */
#include "engine/base/stable_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/nested_scratch.h"

namespace engine {
namespace {

// The sort looks at key alone, while == also compares seq, the position in the input. Two tied
// items in the wrong order therefore make the comparison fail.
struct Item {
  int key = 0;
  int seq = 0;
  bool operator==(const Item&) const = default;
};

// Sizes around the run length and its doublings, few keys (many ties) and many.
TEST(StableSortTest, OrdersLikeStdStableSort) {
  // The fixed start value and the wrapping unsigned arithmetic give the same inputs on every run.
  std::uint32_t state = 12345;
  auto next = [&] { return state = state * 1664525u + 1013904223u; };
  std::vector<Item> buffer;
  for (int n : {0, 1, 2, 15, 16, 17, 31, 32, 33, 100, 257, 1000}) {
    // With one key all items tie and the input order must survive untouched; with 100000 keys ties
    // are rare.
    for (int keys : {1, 3, 50, 100000}) {
      SCOPED_TRACE(testing::Message() << n << " items, " << keys << " keys");
      std::vector<Item> items;
      for (int i = 0; i < n; ++i) items.push_back({static_cast<int>(next() % static_cast<std::uint32_t>(keys)), i});
      std::vector<Item> expected = items;
      const auto less = [](const Item& a, const Item& b) { return a.key < b.key; };
      std::stable_sort(expected.begin(), expected.end(), less);
      stableSort(items, buffer, less);
      EXPECT_EQ(items, expected);
      EXPECT_TRUE(buffer.empty());
    }
  }
  // Already sorted and reversed input.
  std::vector<Item> rising, falling;
  for (int i = 0; i < 70; ++i) {
    // Dividing by 4 puts ties in both lists, so the reversed one cannot be sorted by simply
    // turning it round.
    rising.push_back({i / 4, i});
    falling.push_back({(69 - i) / 4, i});
  }
  const auto less = [](const Item& a, const Item& b) { return a.key < b.key; };
  auto expected = falling;
  std::stable_sort(expected.begin(), expected.end(), less);
  stableSort(falling, buffer, less);
  EXPECT_EQ(falling, expected);
  // The rising list is already in order, so it must come back unchanged.
  expected = rising;
  stableSort(rising, buffer, less);
  EXPECT_EQ(rising, expected);
}

TEST(StableSortTest, MovesOnlyTypes) {
  std::vector<std::unique_ptr<int>> items, buffer;
  for (int i = 40; i-- > 0;) items.push_back(std::make_unique<int>(i % 7));
  stableSort(items, buffer, [](const auto& a, const auto& b) { return *a < *b; });
  ASSERT_EQ(items.size(), 40u);
  for (std::size_t i = 1; i < items.size(); ++i) {
    // A null entry would mean an element was lost on a move between list and buffer.
    ASSERT_NE(items[i], nullptr);
    EXPECT_LE(*items[i - 1], *items[i]);
  }
}

TEST(NestedScratchTest, EachDepthHasItsOwnListThatKeepsItsRoom) {
  NestedScratch<int> pool;
  const int* outerData = nullptr;
  {
    auto outer = pool.lease();
    outer->assign(100, 1);
    outerData = outer->data();
    {
      auto inner = pool.lease();
      EXPECT_EQ(pool.depth(), 2u);
      EXPECT_TRUE(inner->empty()) << "a nested pass starts with an empty list";
      inner->assign(200, 2);
      auto third = pool.lease();  // a new depth must not move the lists above it
      third->push_back(3);
      // The outer list must keep its address while deeper leases are added, since its user may
      // still hold pointers into it.
      EXPECT_EQ(outer->data(), outerData);
      EXPECT_EQ(outer->size(), 100u);
    }
    // Both inner leases ended with the block, so the depth drops from 3 to 1.
    EXPECT_EQ(pool.depth(), 1u);
    EXPECT_EQ((*outer)[99], 1);
  }
  EXPECT_EQ(pool.depth(), 0u);
  // Depth 0 is leased again and gets the list that held 100 numbers: emptied, with its room kept.
  auto again = pool.lease();
  EXPECT_TRUE(again->empty());
  EXPECT_GE(again->capacity(), 100u) << "cleared, not freed";
}

}  // namespace
}  // namespace engine
