/*
 * Runs the collection helpers on small in-memory containers and compares the results, the contents
 * left behind and the exceptions raised. Each test builds its own containers, so the tests share
 * no state. Within a test the order of steps matters: the grid, the residue vector and the
 * dictionary are changed step by step, and later expectations rest on what earlier calls left
 * there. Empty input is covered for many helpers because the answer differs: an exception, an
 * empty optional, -1 or a default value.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/exceptions.h"
#include "utils/collection_extensions.h"
#include "utils/enumerable_helper.h"
#include "utils/list2d.h"
#include "utils/serializable_string_dictionary.h"

namespace {
using namespace Vt::Essentials;
namespace Ext = Vt::Essentials::ExtensionMethods;

TEST(EnumerableHelperTest, TakeRandomPicksEveryCandidate) {
  const std::vector<int> values{1, 2, 3, 4, 5, 6};
  // The fixed seed makes the draws repeatable. With a uniform draw, missing one of six values in
  // 600 rounds has a chance far below 1e-40.
  Math::RandomEngine random(17);
  std::set<int> seen, evens;
  for (int i = 0; i < 600; ++i) {
    seen.insert(EnumerableHelper::takeRandom(values, random));
    evens.insert(EnumerableHelper::takeRandom(values, random, [](int v) { return v % 2 == 0; }));
  }
  // Set equality checks both directions: each candidate came up, and no odd number got past the
  // predicate.
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(evens, (std::set<int>{2, 4, 6}));
  EXPECT_EQ(EnumerableHelper::takeRandom(std::vector<int>{9}), 9);
}

TEST(EnumerableHelperTest, TakeRandomOnNothing) {
  const std::vector<int> none;
  // The message is compared as well, which EXPECT_THROW alone can't do; FAIL() catches a call that
  // returns normally.
  try {
    EnumerableHelper::takeRandom(none);
    FAIL();
  } catch (const engine::InvalidOperationError& e) {
    EXPECT_STREQ(e.what(), "Enumeration object is empty");
  }
  // A list without a match is treated like an empty one: 1 and 3 both fail v > 5.
  EXPECT_THROW(EnumerableHelper::takeRandom(std::vector<int>{1, 3}, [](int v) { return v > 5; }),
               engine::InvalidOperationError);
  EXPECT_EQ(EnumerableHelper::takeRandomOrDefault(none), std::nullopt);
  EXPECT_EQ(EnumerableHelper::takeRandomOrDefault(std::vector<int>{1, 3}, [](int v) { return v > 5; }), std::nullopt);
}

TEST(EnumerableHelperTest, DuplicatesAndIndexOf) {
  EXPECT_FALSE(EnumerableHelper::hasDuplicates(std::vector<int>{}));
  EXPECT_FALSE(EnumerableHelper::hasDuplicates(std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(EnumerableHelper::hasDuplicates(std::vector<int>{1, 2, 1}));
  const std::vector<std::string> words{"Bridge", "bridge"};
  EXPECT_FALSE(EnumerableHelper::hasDuplicates(words));
  // The size test must come first, as this form of std::equal reads as many characters from b as a
  // has. The casts keep negative char values away from std::tolower, where they are undefined
  // behaviour.
  std::function<bool(const std::string&, const std::string&)> caseless = [](const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
  };
  EXPECT_TRUE(EnumerableHelper::hasDuplicates(words, caseless));
  // An empty std::function is rejected as a null argument instead of failing at the first
  // comparison.
  EXPECT_THROW(EnumerableHelper::hasDuplicates(words, std::function<bool(const std::string&, const std::string&)>{}),
               engine::ArgumentNullError);

  const std::vector<int> values{5, 8, 9, 8};
  // 8 stands at positions 1 and 3; the first one counts.
  EXPECT_EQ(EnumerableHelper::indexOf(values, [](int v) { return v == 8; }), 1);
  EXPECT_EQ(EnumerableHelper::indexOf(std::vector<int>{}, [](int) { return true; }), -1);
  // 42 matches neither expected value, so the checks below prove that the call writes the variable
  // on a hit and on a miss.
  int found = 42;
  EXPECT_EQ(EnumerableHelper::indexOf(values, [](int v) { return v > 8; }, found), 2);
  EXPECT_EQ(found, 9);
  EXPECT_EQ(EnumerableHelper::indexOf(std::vector<int>{}, [](int) { return true; }, found), -1);
  EXPECT_EQ(found, 0);  // the default value when none
}

TEST(ListHelperTest, StableBubbleSortKeepsEqualElementsInOrder) {
  using P = std::pair<int, char>;
  std::vector<P> list{{1, 'a'}, {0, 'b'}, {1, 'c'}};
  ListHelper::stableBubbleSort<P>(list, [](const P& x, const P& y) { return x.first - y.first; });
  EXPECT_EQ(list, (std::vector<P>{{0, 'b'}, {1, 'a'}, {1, 'c'}}));

  std::vector<P> longer{{3, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {3, 'e'}, {0, 'f'}};
  // This form sorts by a key taken from each element. The letters record the starting order, so b
  // must stay before d, and a before e.
  ListHelper::stableBubbleSort<P, int>(longer, [](const int& x, const int& y) { return x < y ? -1 : (x > y ? 1 : 0); },
                                       [](const P& p) { return p.first; });
  EXPECT_EQ(longer, (std::vector<P>{{0, 'f'}, {1, 'b'}, {1, 'd'}, {2, 'c'}, {3, 'a'}, {3, 'e'}}));

  std::vector<P> empty;
  // The comparator calls every pair out of order, but an empty list has no pair to act on.
  ListHelper::stableBubbleSort<P>(empty, [](const P&, const P&) { return 1; });
  EXPECT_TRUE(empty.empty());
}

TEST(CollectionExtensionsTest, DistinctAddsCountersAndContainsOnly) {
  std::vector<int> list{1, 2};
  EXPECT_FALSE(Ext::addDistinct(list, 2));
  EXPECT_TRUE(Ext::addDistinct(list, 3));
  EXPECT_EQ(list, (std::vector<int>{1, 2, 3}));

  std::map<std::string, int> counts;
  // A missing key counts from 0: kills becomes 0 + 2 + 3 = 5, and deaths 0 - 1 = -1.
  Ext::addInt(counts, std::string("kills"), 2);
  Ext::addInt(counts, std::string("kills"), 3);
  Ext::addInt(counts, std::string("deaths"), -1);
  EXPECT_EQ(counts, (std::map<std::string, int>{{"kills", 5}, {"deaths", -1}}));

  // True for an empty list, since no element differs from 4.
  EXPECT_TRUE(Ext::containsOnly(std::vector<int>{}, 4));
  EXPECT_TRUE(Ext::containsOnly(std::vector<int>{4, 4}, 4));
  EXPECT_FALSE(Ext::containsOnly(std::vector<int>{4, 5}, 4));
}

TEST(CollectionExtensionsTest, NullCheckedCalls) {
  int calls = 0;
  std::function<void(int, int)> add = [&](int a, int b) { calls += a + b; };
  Ext::invokeNullChecked(add, 2, 3);
  EXPECT_EQ(calls, 5);
  // An empty function is skipped without an exception, so the sum stays at 5.
  Ext::invokeNullChecked(std::function<void(int, int)>{}, 2, 3);
  EXPECT_EQ(calls, 5);
  Ext::invokeNullChecked(std::function<void()>{[&] { ++calls; }});
  EXPECT_EQ(calls, 6);
  EXPECT_EQ(Ext::invokeNullChecked(std::function<int(int)>{[](int v) { return v * 2; }}, 21), 42);
  // With nothing to call, the default of the result type comes back: an empty string here, a null
  // pointer below.
  EXPECT_EQ(Ext::invokeNullChecked(std::function<std::string()>{}), "");
  EXPECT_EQ(Ext::invokeNullChecked(std::function<int*(int)>{}, 1), nullptr);
}

TEST(List2DTest, FlatAddressing) {
  List2D<int> grid(2, 3);
  EXPECT_EQ(grid.data.size(), 6u);
  // Cells lie row by row: 1 * 3 + 2 = 5 is the flat index checked below.
  grid.set(1, 2, 7);
  EXPECT_EQ(grid.get(1, 2), 7);
  EXPECT_EQ(grid.data[5], 7);
  struct ColRow {
    int x, y;
  };
  EXPECT_EQ(grid.get(ColRow{2, 1}), 7);  // x is the column, y the row
  grid.set(0, 4, 9);                     // column past cols reaches into row 1
  EXPECT_EQ(grid.get(1, 1), 9);
  // The flat index is what has to be in range: 2 * 3 + 0 = 6 is just past the six cells, and the
  // next call gives -1.
  EXPECT_THROW(grid.get(2, 0), engine::IndexOutOfRangeError);
  EXPECT_THROW(grid.get(0, -1), engine::IndexOutOfRangeError);
  grid.clear(3);
  EXPECT_EQ(grid.data, std::vector<int>(6, 3));
  grid.clear();
  EXPECT_EQ(grid.data, std::vector<int>(6, 0));
  List2D<int> fresh;
  EXPECT_EQ(fresh.rows, 0);
  EXPECT_TRUE(fresh.data.empty());
}

TEST(List2DTest, ResizeKeepsOverlapAndCollectsResidue) {
  List2D<std::shared_ptr<int>> grid(2, 3);
  // Each value encodes its first position as r * 10 + c, so a moved or lost cell can be told by
  // its number. Cell (1, 1) stays null on purpose.
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c)
      if (!(r == 1 && c == 1)) grid.set(r, c, std::make_shared<int>(r * 10 + c));
  // The -1 must be gone after the resize, which shows that old residue is dropped and not appended
  // to.
  std::vector<std::shared_ptr<int>> residue{std::make_shared<int>(-1)};
  // Going from 2x3 to 3x2 cuts column 2, which held 2 and 12, and adds row 2 with null cells.
  grid.resize(3, 2, &residue);
  EXPECT_EQ(grid.rows, 3);
  EXPECT_EQ(grid.cols, 2);
  EXPECT_EQ(*grid.get(0, 0), 0);
  EXPECT_EQ(*grid.get(0, 1), 1);
  EXPECT_EQ(*grid.get(1, 0), 10);
  EXPECT_EQ(grid.get(1, 1), nullptr);
  EXPECT_EQ(grid.get(2, 0), nullptr);
  EXPECT_EQ(grid.get(2, 1), nullptr);
  ASSERT_EQ(residue.size(), 2u);
  EXPECT_EQ(*residue[0], 2);
  EXPECT_EQ(*residue[1], 12);

  // Cut rows come after cut columns; null cells are skipped.
  grid.resize(1, 1, &residue);
  // From 3x2 to 1x1, column 1 yields 1 from row 0, then column 0 yields 10 from row 1; the other
  // cut cells are null.
  ASSERT_EQ(residue.size(), 2u);
  EXPECT_EQ(*residue[0], 1);
  EXPECT_EQ(*residue[1], 10);

  residue.push_back(std::make_shared<int>(5));
  grid.resize(1, 1, &residue);  // same shape: only the residue is emptied
  EXPECT_TRUE(residue.empty());
  EXPECT_EQ(*grid.get(0, 0), 0);

  List2D<int> values(1, 2);
  values.set(0, 1, 0);
  std::vector<int> valueResidue;
  values.resize(1, 1, &valueResidue);
  EXPECT_EQ(valueResidue, std::vector<int>{0});  // values are never null
}

TEST(SerializableStringDictionaryTest, FirstPairWinsAndMissingReadsAdd) {
  SerializableStringDictionary dict;
  dict.add("k", "one");
  dict.add("k", "two");  // add never looks for the key
  EXPECT_EQ(dict.data.size(), 2u);
  std::optional<std::string> value;
  EXPECT_TRUE(dict.tryGetString("k", value));
  EXPECT_EQ(value, "one");
  // A failed lookup also resets the output, which still held "one".
  EXPECT_FALSE(dict.tryGetString("K", value));  // case-sensitive
  EXPECT_EQ(value, std::nullopt);

  // Only the first pair with the key is overwritten; an unknown key, as in the next call, is
  // appended.
  dict.set("k", "uno");
  EXPECT_EQ(dict.data[0].value, "uno");
  EXPECT_EQ(dict.data[1].value, "two");
  dict.set("new", "x");
  EXPECT_EQ(dict.data.back(), (StringKeyValuePair{"new", "x"}));

  EXPECT_FALSE(dict.containsKey("missing"));
  // Reading through the index operator changes the dictionary: the missing key is added without a
  // value, so containsKey turns true.
  EXPECT_EQ(dict["missing"], std::nullopt);
  EXPECT_TRUE(dict.containsKey("missing"));

  // Each call removes one pair, the first match. "uno" goes and uncovers "two"; the third call
  // finds nothing.
  EXPECT_TRUE(dict.remove("k"));
  EXPECT_TRUE(dict.tryGetString("k", value));
  EXPECT_EQ(value, "two");
  EXPECT_TRUE(dict.remove("k"));
  EXPECT_FALSE(dict.remove("k"));
}

}  // namespace
