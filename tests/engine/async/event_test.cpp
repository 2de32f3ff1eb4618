#include "engine/async/event.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/testing/support/allocation_counter.h"

namespace engine {
namespace {

struct Listener {
  std::vector<std::string>* trace;
  std::string name;
  void onA(int v) { trace->push_back(name + ".a" + std::to_string(v)); }
  void onB(int v) { trace->push_back(name + ".b" + std::to_string(v)); }
  void onConst(int v) const { trace->push_back(name + ".c" + std::to_string(v)); }
};

class EventTest : public ::testing::Test {
 public:
  std::vector<std::string> trace;
  Listener x{&trace, "x"}, y{&trace, "y"};
  Event<int> ev;

  std::vector<std::string> fire(int v) {
    trace.clear();
    ev(v);
    return trace;
  }
};

TEST_F(EventTest, MemberHandlersCompareByObjectAndMethod) {
  using V = std::vector<std::string>;
  struct Case {
    const char* name;
    std::function<void(EventTest&)> edit;
    V expected;
  };
  const std::vector<Case> cases = {
      {"duplicates are called twice", [](EventTest& t) { t.ev.add(&t.x, &Listener::onA); }, V{"x.a1", "x.a1"}},
      {"remove drops the last equal entry",
       [](EventTest& t) {
         t.ev.add(&t.y, &Listener::onA);
         t.ev.add(&t.x, &Listener::onA);
         t.ev.remove(&t.x, &Listener::onA);
       },
       V{"x.a1", "y.a1"}},
      {"same method of another object is not equal",
       [](EventTest& t) { EXPECT_FALSE(t.ev.remove(&t.y, &Listener::onA)); }, V{"x.a1"}},
      {"another method of the same object is not equal",
       [](EventTest& t) { EXPECT_FALSE(t.ev.remove(&t.x, &Listener::onB)); }, V{"x.a1"}},
      {"const methods work", [](EventTest& t) { t.ev.add(&t.y, &Listener::onConst); }, V{"x.a1", "y.c1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ev.clear();
    ev.add(&x, &Listener::onA);
    c.edit(*this);
    EXPECT_EQ(fire(1), c.expected);
  }
  // Removing the first of two equal entries in the middle: the later one goes.
  ev.clear();
  ev.add(&x, &Listener::onA);
  ev.add(&y, &Listener::onB);
  ev.add(&x, &Listener::onA);
  ev.add(&y, &Listener::onA);
  ev.remove(&x, &Listener::onA);
  EXPECT_EQ(fire(2), (V{"x.a2", "y.b2", "y.a2"}));
}

TEST_F(EventTest, LambdaTokens) {
  auto t1 = ev.add([&](int v) { trace.push_back("l1." + std::to_string(v)); });
  auto t2 = ev.add([&](int v) { trace.push_back("l2." + std::to_string(v)); });
  EXPECT_NE(t1, t2);
  EXPECT_EQ(ev.count(), 2u);
  EXPECT_TRUE(ev.remove(t1));
  EXPECT_FALSE(ev.remove(t1));
  EXPECT_EQ(fire(3), std::vector<std::string>{"l2.3"});
  EXPECT_FALSE(ev.add(std::function<void(int)>{})) << "an empty function is not added";
  EXPECT_EQ(ev.count(), 1u);
}

TEST_F(EventTest, CallWalksTheListAsItWasWhenTheCallBegan) {
  EventToken self, other;
  self = ev.add([&](int) {
    trace.push_back("self");
    ev.remove(self);
    ev.remove(other);
    ev.add([&](int) { trace.push_back("added"); });
  });
  other = ev.add([&](int) { trace.push_back("other"); });
  EXPECT_EQ(fire(0), (std::vector<std::string>{"self", "other"}));
  EXPECT_EQ(fire(0), (std::vector<std::string>{"added"}));
}

TEST_F(EventTest, ExceptionStopsTheWalkUnlessGuarded) {
  ev.add([&](int) { trace.push_back("first"); });
  ev.add([](int) { throw std::runtime_error("boom"); });
  ev.add([&](int) { trace.push_back("last"); });
  EXPECT_THROW(ev(0), std::runtime_error);
  EXPECT_EQ(trace, std::vector<std::string>{"first"});

  trace.clear();
  int errors = 0;
  ev.invokeEach([&](std::exception_ptr) { ++errors; }, 0);
  EXPECT_EQ(trace, (std::vector<std::string>{"first", "last"}));
  EXPECT_EQ(errors, 1);
}

TEST_F(EventTest, EmptyEventAndCopies) {
  EXPECT_TRUE(ev.empty());
  EXPECT_NO_THROW(ev(1));
  EXPECT_FALSE(ev.remove(&x, &Listener::onA));
  ev.add(&x, &Listener::onA);
  Event<int> copy = ev;  // like a delegate value: later changes of one do not reach the other
  copy.add(&y, &Listener::onA);
  EXPECT_EQ(fire(1), std::vector<std::string>{"x.a1"});
  EXPECT_EQ(copy.count(), 2u);
  EXPECT_THROW(ev.add(static_cast<Listener*>(nullptr), &Listener::onA), ArgumentNullError);
}


// Changes made while a call runs, with nested calls: each walk calls what was listed when it
// began, in list order, including entries removed meanwhile; a walk begun later sees the
// list as it is then.
TEST_F(EventTest, ChangesDuringACallReachOnlyTheCallsBegunAfterThem) {
  using V = std::vector<std::string>;
  EventToken first, second, third, added;
  bool nested = false;
  first = ev.add([&](int v) {
    trace.push_back("first" + std::to_string(v));
    if (v != 0) return;
    ev.remove(second);
    added = ev.add([&](int w) { trace.push_back("added" + std::to_string(w)); });
    if (!nested) {
      nested = true;
      ev(1);  // begun after the changes: no `second`, with `added`
    }
  });
  second = ev.add([&](int v) { trace.push_back("second" + std::to_string(v)); });
  third = ev.add([&](int v) { trace.push_back("third" + std::to_string(v)); });
  EXPECT_EQ(fire(0), (V{"first0", "first1", "third1", "added1", "second0", "third0"}));
  EXPECT_EQ(ev.count(), 3u);
  EXPECT_FALSE(ev.contains(second));
  EXPECT_TRUE(ev.contains(added));
  EXPECT_FALSE(ev.remove(second)) << "removed once, during the call";

  // Removed and added again during a call: the old entry runs now, the new one next time.
  ev.clear();
  trace.clear();
  ev.add(&x, &Listener::onA);
  ev.add([&](int) {
    ev.remove(&y, &Listener::onB);
    ev.add(&y, &Listener::onB);
  });
  ev.add(&y, &Listener::onB);
  EXPECT_EQ(fire(2), (V{"x.a2", "y.b2"}));
  EXPECT_EQ(fire(3), (V{"x.a3", "y.b3"}));
  EXPECT_EQ(ev.count(), 3u);

  // A clear during a call: the walk ends its list, the next call finds nothing.
  ev.clear();
  ev.add([&](int) { ev.clear(); });
  ev.add(&x, &Listener::onA);
  EXPECT_EQ(fire(4), V{"x.a4"});
  EXPECT_TRUE(ev.empty());
  EXPECT_EQ(fire(5), V{});
}

TEST_F(EventTest, AListOutgrownDuringACallKeepsTheRunningHandlerIntact) {
  // A small closure lives inside the list's storage; growing the list under it must not free it.
  std::vector<std::string> log;
  std::vector<std::string>* out = &log;
  ev.add([out, this](int v) {
    for (int i = 0; i < 40; ++i) ev.add([out, i](int) { out->push_back("new" + std::to_string(i)); });
    out->push_back("grower" + std::to_string(v));  // reads its own capture after the growth
  });
  ev.add([out](int v) { out->push_back("old" + std::to_string(v)); });
  ev(7);
  EXPECT_EQ(log, (std::vector<std::string>{"grower7", "old7"}));
  EXPECT_EQ(ev.count(), 42u);
}

TEST_F(EventTest, AnEventDestroyedByItsOwnHandlerEndsTheCall) {
  auto owned = std::make_unique<Event<int>>();
  owned->add([&](int) {
    trace.push_back("destroyer");
    owned.reset();
    trace.push_back("after");  // the handler itself still runs to its end
  });
  owned->add([&](int) { trace.push_back("never"); });
  owned->invoke(1);
  EXPECT_EQ(trace, (std::vector<std::string>{"destroyer", "after"}));
  EXPECT_EQ(owned, nullptr);
}

TEST_F(EventTest, AThrowingHandlerLeavesTheListConsistent) {
  EventToken gone;
  ev.add([&](int) {
    ev.remove(gone);
    throw std::runtime_error("boom");
  });
  gone = ev.add([&](int) { trace.push_back("gone"); });
  ev.add(&x, &Listener::onA);
  EXPECT_THROW(ev(1), std::runtime_error);
  EXPECT_EQ(ev.count(), 2u);
  EXPECT_FALSE(ev.contains(gone));
  int errors = 0;
  trace.clear();
  ev.invokeEach([&](std::exception_ptr) { ++errors; }, 2);
  EXPECT_EQ(trace, std::vector<std::string>{"x.a2"});
  EXPECT_EQ(errors, 1);
}

TEST_F(EventTest, ACopyMadeDuringACallHoldsTheListedHandlersOnly) {
  Event<int> copy;
  ev.add([&](int) {
    ev.remove(&y, &Listener::onA);
    copy = ev;
  });
  ev.add(&y, &Listener::onA);
  ev.add(&x, &Listener::onA);
  fire(1);
  EXPECT_EQ(copy.count(), 2u);
  trace.clear();
  Event<int> moved = std::move(copy);
  EXPECT_TRUE(copy.empty());
  ev.clear();
  moved(3);
  EXPECT_EQ(trace, std::vector<std::string>{"x.a3"});
}

// Listeners that leave and come back during the calls they take part in, as components do
// when a state change switches their objects: nothing is allocated once the list has its size.
TEST_F(EventTest, LeavingAndRejoiningDuringCallsAllocatesNothingInSteadyUse) {
  struct Member {
    Event<int>* ev;
    int calls = 0;
    void on(int) { ++calls; }
  };
  Member a{&ev}, b{&ev};
  struct Switcher {
    Event<int>* ev;
    Member* other;
    void on(int v) {
      if (v % 2) {
        ev->remove(other, &Member::on);
      } else {
        ev->add(other, &Member::on);
      }
    }
  } switcher{&ev, &b};
  ev.add(&a, &Member::on);
  ev.add(&switcher, &Switcher::on);
  ev.add(&b, &Member::on);
  for (int i = 0; i < 4; ++i) ev(i);  // the list and its storage reach their size
  engine::testing::AllocationCounter counter;
  for (int i = 4; i < 104; ++i) ev(i);
  ev.remove(&a, &Member::on);
  ev.add(&a, &Member::on);
  EXPECT_EQ(counter.count(), 0);
  EXPECT_EQ(a.calls, 104);
  EXPECT_EQ(ev.count(), 3u);
}

}  // namespace
}  // namespace engine
