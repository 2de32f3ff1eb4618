/*
 * Pins down the enumeration order and the lookup rules of the map. Entries come out in insertion
 * order until one is removed; after that, new entries fill the freed slots, latest freed first,
 * before any is appended. The order helper turns a map into "key=value" texts, so one comparison
 * checks keys, values and sequence together.
 */
#include "engine/base/insertion_ordered_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/exceptions.h"

namespace {

using Map = engine::InsertionOrderedMap<std::string, int>;

std::vector<std::string> order(const Map& m) {
  std::vector<std::string> out;
  for (const auto& [k, v] : m) out.push_back(k + "=" + std::to_string(v));
  return out;
}

TEST(InsertionOrderedMapTest, EnumeratesInInsertionOrderWithoutRemovals) {
  Map m;
  // The size is read before the entry goes in, so the values count up from 0.
  for (const char* k : {"zeta", "alpha", "mid", "beta"}) m.add(k, static_cast<int>(m.size()));
  EXPECT_EQ(order(m), (std::vector<std::string>{"zeta=0", "alpha=1", "mid=2", "beta=3"}));
  m.set("alpha", 9);  // overwrite keeps the position
  EXPECT_EQ(order(m), (std::vector<std::string>{"zeta=0", "alpha=9", "mid=2", "beta=3"}));
}

TEST(InsertionOrderedMapTest, InsertAfterRemoveReusesTheLastFreedSlot) {
  Map m;
  for (const char* k : {"a", "b", "c", "d"}) m.add(k, 0);
  ASSERT_TRUE(m.remove("b"));
  ASSERT_TRUE(m.remove("d"));
  EXPECT_FALSE(m.remove("d"));
  m.add("x", 1);  // takes d's slot (freed last)
  m.add("y", 2);  // takes b's slot
  m.add("z", 3);  // appended
  EXPECT_EQ(order(m), (std::vector<std::string>{"a=0", "y=2", "c=0", "x=1", "z=3"}));
  EXPECT_EQ(m.size(), 5u);
  m.clear();
  m.add("q", 4);
  EXPECT_EQ(order(m), (std::vector<std::string>{"q=4"}));
}

TEST(InsertionOrderedMapTest, LookupsAndErrors) {
  Map m;
  m.add("a", 1);
  EXPECT_THROW(m.add("a", 2), engine::ArgumentError);
  // A refused tryAdd leaves the stored value at 1.
  EXPECT_FALSE(m.tryAdd("a", 3));
  EXPECT_EQ(m.at("a"), 1);
  EXPECT_THROW(m.at("missing"), engine::KeyNotFoundError);
  EXPECT_EQ(m.find("missing"), nullptr);
  // Indexing a missing key inserts 0 first, so adding 5 gives 5.
  m["b"] += 5;
  EXPECT_EQ(m.at("b"), 5);
  // take hands back the value and removes the entry in one step.
  EXPECT_EQ(m.take("b"), 5);
  EXPECT_FALSE(m.contains("b"));
  EXPECT_EQ(m.keys(), (std::vector<std::string>{"a"}));
}

}  // namespace
