// The world's ordered lists: order of addition kept through removals anywhere, holes skipped,
// closed in order once they are half the list, and each item's slot kept right.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics2d/slot_list.h"

namespace {

struct Item {
  char name = '?';
  std::int32_t slot = -1;
};
struct ItemSlot {
  static std::int32_t& slot(Item& i) { return i.slot; }
};
using List = engine::physics2d::SlotList<Item, ItemSlot>;

std::string order(const List& list) {
  std::string out;
  for (Item* i : list) out += i->name;
  return out;
}

TEST(SlotList, KeepsTheOrderOfAdditionThroughRemovalsAnywhere) {
  std::vector<Item> items(8);
  for (std::size_t i = 0; i < items.size(); ++i) items[i].name = static_cast<char>('a' + i);
  List list;
  for (Item& i : items) list.add(i);
  list.add(items[2]);  // already listed: stays where it is
  ASSERT_EQ(order(list), "abcdefgh");
  struct Step {
    char op;  // '+' add, '-' remove
    char name;
    const char* expected;
  };
  const Step steps[] = {
      {'-', 'a', "bcdefgh"}, {'-', 'b', "cdefgh"}, {'-', 'h', "cdefg"},  {'-', 'e', "cdfg"},
      {'-', 'e', "cdfg"},    {'+', 'a', "cdfga"},  {'-', 'c', "dfga"},   {'-', 'd', "fga"},
      {'+', 'h', "fgah"},    {'-', 'g', "fah"},    {'+', 'b', "fahb"},   {'-', 'f', "ahb"},
      {'-', 'a', "hb"},      {'-', 'b', "h"},      {'-', 'h', ""},       {'+', 'c', "c"},
  };
  for (const Step& s : steps) {
    Item& item = items[static_cast<std::size_t>(s.name - 'a')];
    if (s.op == '+')
      list.add(item);
    else
      list.remove(item);
    EXPECT_EQ(order(list), s.expected) << s.op << s.name;
    EXPECT_EQ(list.size(), std::string(s.expected).size()) << s.op << s.name;
    for (Item& i : items)
      EXPECT_EQ(list.contains(i), std::string(s.expected).find(i.name) != std::string::npos) << s.op << s.name << i.name;
  }
}

TEST(SlotList, AnItemOfAnotherListIsNotTakenForOneOfThisList) {
  Item a{'a'}, b{'b'};
  List first, second;
  first.add(a);
  first.add(b);
  // b's slot is 1 in the first list; the second list has no slot 1 and its slot 0 is a.
  second.add(a);
  EXPECT_FALSE(second.contains(b));
  second.remove(b);
  EXPECT_EQ(order(second), "a");
  EXPECT_TRUE(second.contains(a));
}

}  // namespace
