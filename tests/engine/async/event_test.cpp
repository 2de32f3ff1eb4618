#include "engine/async/event.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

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

}  // namespace
}  // namespace engine
