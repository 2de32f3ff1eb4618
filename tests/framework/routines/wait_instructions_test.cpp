// Wait-all and wait-any over finished, unfinished and failing awaitables: one table, only the
// data differs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/routines/wait_all_yield_instruction.h"
#include "framework/routines/wait_any_yield_instruction.h"
#include "framework/routines/yield.h"

namespace {

using Vt::Essentials::IYield;
using Vt::Essentials::WaitAllYieldInstruction;
using Vt::Essentials::WaitAnyYieldInstruction;
using Vt::Essentials::YieldCallback;
using Vt::Essentials::yieldOf;
using Vt::Essentials::YieldState;

// A settable awaitable.
class Manual final : public IYield {
 public:
  explicit Manual(YieldState s) : s_(s) {}
  YieldState state() const override { return s_; }
  void subscribeStateChanged(YieldCallback c) override { list_.add(c); }
  void unsubscribeStateChanged(YieldCallback c) override { list_.remove(c); }
  // The new state is stored before the callbacks run, so a listener that asks state() during the
  // notice already sees it.
  void set(YieldState s) {
    s_ = s;
    list_.invoke(this);
  }
  // Shows how many subscriptions are still held, which is how the table test checks that finished
  // instructions have unsubscribed.
  std::size_t waiters() const { return list_.size(); }

 private:
  YieldState s_;
  Vt::Essentials::YieldCallbackList list_;
};

// One row drives a wait-all and a wait-any over the same elements. The expected states are read
// twice, once after adding and once after the optional later change; with finishIndex -1 both
// readings see the same situation.
struct Case {
  const char* name;
  std::vector<YieldState> initial;  // element states when added
  int finishIndex;                  // element set later (-1: none)
  YieldState finishTo;
  YieldState allBefore, allAfter;   // wait-all state after adding, after the change
  // While no element has finished, wait-any reports None, whereas wait-all reports Yielding for
  // the same elements.
  YieldState anyBefore, anyAfter;
  int anyFirst;                     // index First names at the end (-1: none)
};

// In "failed element added", element 1 is already in Error when added, so both instructions are in
// Error at once and First names index 1. Element 0 turning Done afterwards changes nothing. With
// no elements the two differ: wait-all is Done, since nothing is left to wait for, and wait-any
// stays None with no First.
const Case kCases[] = {
    {"empty", {}, -1, YieldState::None, YieldState::Done, YieldState::Done, YieldState::None, YieldState::None, -1},
    {"all finished", {YieldState::Done, YieldState::Done}, -1, YieldState::None, YieldState::Done, YieldState::Done,
     YieldState::Done, YieldState::Done, 0},
    {"finished and unfinished", {YieldState::Done, YieldState::Yielding}, 1, YieldState::Done, YieldState::Yielding,
     YieldState::Done, YieldState::Done, YieldState::Done, 0},
    {"unfinished then done", {YieldState::Yielding, YieldState::None}, 1, YieldState::Done, YieldState::Yielding,
     YieldState::Yielding, YieldState::None,
     YieldState::Done, 1},
    {"unfinished then error", {YieldState::Yielding, YieldState::Yielding}, 0, YieldState::Error,
     YieldState::Yielding, YieldState::Error, YieldState::None, YieldState::Error, 0},
    {"failed element added", {YieldState::Yielding, YieldState::Error}, 0, YieldState::Done, YieldState::Error,
     YieldState::Error, YieldState::Error, YieldState::Error, 1},
};

class WaitInstructions : public ::testing::TestWithParam<Case> {};

TEST_P(WaitInstructions, StatesAndFirst) {
  const Case& c = GetParam();
  std::vector<std::shared_ptr<Manual>> els;
  for (auto s : c.initial) els.push_back(std::make_shared<Manual>(s));
  auto all = WaitAllYieldInstruction::create();
  auto any = WaitAnyYieldInstruction::create();
  int allNotices = 0, anyNotices = 0;
  // The callback is built from the lambda's address, so the lambda must be a named local that
  // lives as long as notices can arrive.
  auto onAll = [&](IYield*) { ++allNotices; };
  auto onAny = [&](IYield*) { ++anyNotices; };
  all->subscribeStateChanged(YieldCallback::callable(&onAll));
  any->subscribeStateChanged(YieldCallback::callable(&onAny));
  for (auto& e : els) {
    // Both instructions watch the same element, so one set() below reaches both through that
    // element's list.
    all->add(yieldOf(e));
    any->add(yieldOf(e));
  }
  EXPECT_EQ(all->state(), c.allBefore);
  EXPECT_EQ(any->state(), c.anyBefore);
  // In "unfinished then done", element 1 turns Done while element 0 is still Yielding: wait-all
  // stays Yielding and wait-any becomes Done. In "unfinished then error", a single Error finishes
  // both, although the other element never ends.
  if (c.finishIndex >= 0) els[static_cast<std::size_t>(c.finishIndex)]->set(c.finishTo);
  EXPECT_EQ(all->state(), c.allAfter);
  EXPECT_EQ(any->state(), c.anyAfter);
  if (c.anyFirst < 0) {
    EXPECT_EQ(any->first(), nullptr);
  } else {
    EXPECT_EQ(any->first(), els[static_cast<std::size_t>(c.anyFirst)].get());
  }
  // A finished instruction has let go of every element.
  if (Vt::Essentials::isFinishedState(all->state()) && Vt::Essentials::isFinishedState(any->state())) {
    for (auto& e : els) EXPECT_EQ(e->waiters(), 0u);
  }
  // Each reached a finished state by at most one notice per change.
  EXPECT_LE(allNotices, 1);
  EXPECT_LE(anyNotices, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, WaitInstructions, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in parameter
                           // names, so the spaces of the readable row names are replaced.
                           std::string n = info.param.name;
                           for (auto& ch : n)
                             if (ch == ' ') ch = '_';
                           return n;
                         });

// An empty wait-all starts out Done, so adding an unfinished element takes it back to Yielding.
// Listeners are not told of that step back; they get one notice when the element finishes. A
// listener must therefore not take an earlier Done as final while elements can still be added.
TEST(WaitAllTest, DoneWaitAllBecomesYieldingSilentlyAndNotifiesAgainWhenTheNewElementFinishes) {
  auto all = WaitAllYieldInstruction::create();
  int notices = 0;
  auto cb = [&](IYield*) { ++notices; };
  all->subscribeStateChanged(YieldCallback::callable(&cb));
  auto e = std::make_shared<Manual>(YieldState::Yielding);
  all->add(yieldOf(e));
  EXPECT_EQ(all->state(), YieldState::Yielding);
  EXPECT_EQ(notices, 0);
  e->set(YieldState::Done);
  EXPECT_EQ(all->state(), YieldState::Done);
  EXPECT_EQ(notices, 1);
}

TEST(WaitAnyTest, ElementFinishingAfterTheFirstIsIgnored) {
  auto a = std::make_shared<Manual>(YieldState::Yielding);
  auto b = std::make_shared<Manual>(YieldState::Yielding);
  auto any = WaitAnyYieldInstruction::create({yieldOf(a), yieldOf(b)});
  // The second element in the list finishes first and decides both the state and First. The later
  // Done of the other one neither replaces the Error nor moves First.
  b->set(YieldState::Error);
  a->set(YieldState::Done);
  EXPECT_EQ(any->state(), YieldState::Error);
  EXPECT_EQ(any->first(), b.get());
}

}  // namespace
