// The ready visibilities: what each one requests from its sources, with `invert`, unbound
// bindings and missing sources.
#include <gtest/gtest.h>

#include "framework/bindings/binding_of_interface.h"
#include "framework/ui/visibility/binding_visibilities.h"
#include "framework/ui/visibility/simple_visibilities.h"
#include "tests/framework/ui/visibility/visibility_test_support.h"

namespace vistest {
namespace {

// A binding whose datum and bound flag the test sets; publish() notifies dependants.
template <class T>
class FakeBinding : public InitializationBehaviour<>, public IBindingOf<T> {
 public:
  T value{};
  bool bound = true;
  // Both fields are stored before dependants are notified, so a dependant that reads back sees the
  // matching pair. Leaving out the flag marks the binding as bound again, even after an unbound
  // publish.
  void publish(T v, bool b = true) {
    value = v;
    bound = b;
    setChanged();
  }
  const T& data() const override { return value; }
  bool isBound() const override { return bound; }
  bool isChanging() const override { return false; }
  // The subscriptions do nothing, so a visibility under test can learn of a change only through
  // setChanged().
  void subscribeOnDataChanged(OnBindingDataChanged) override {}
  void unsubscribeOnDataChanged(OnBindingDataChanged) override {}
  void subscribeDataChanged(OnBindingDataChangedOf<T>) override {}
  void unsubscribeDataChanged(OnBindingDataChangedOf<T>) override {}
};
// The template has no registered type of its own; each concrete subclass supplies one so it can be
// added to the type registry.
class FakeIntBinding : public FakeBinding<int> {
  ENGINE_TYPE(FakeIntBinding, "Tests.FakeIntBinding", InitializationBehaviour<>)
};
class FakeBoolBinding : public FakeBinding<bool> {
  ENGINE_TYPE(FakeBoolBinding, "Tests.FakeBoolBinding", InitializationBehaviour<>)
};

class FakeList : public InitializationBehaviour<>, public IListCreator {
  ENGINE_TYPE(FakeList, "Tests.FakeList", InitializationBehaviour<>)
 public:
  int count = 0;
  int instanceCount() const override { return count; }
  // Stores the count first, because dependants read instanceCount() in response to the
  // notification.
  void publish(int c) {
    count = c;
    setChanged();
  }
};

class FakeSystem : public InitializationBehaviour<>, public ISingletonSystem {
  ENGINE_TYPE(FakeSystem, "Tests.FakeSystem", InitializationBehaviour<>)
 public:
  // The start value is left out of the list in the state test, so that test begins with hidden
  // children.
  SystemState current = SystemState::NotInitialized;
  SystemState systemState() const override { return current; }
  void publish(SystemState s) {
    current = s;
    setChanged();
  }
};

class ConcreteVisibilityTest : public VisibilityTest {
 protected:
  void SetUp() override {
    VisibilityTest::SetUp();
    app().types().add<FakeIntBinding>();
    app().types().add<FakeBoolBinding>();
    app().types().add<FakeList>();
    app().types().add<FakeSystem>();
  }
  // A source under the service provider, found by its inject name.
  template <class S>
  S& source(const std::string& name) {
    // The object is inactive while the component gets its inject name, so the name is in place
    // when the source wakes up. Tests create the source before activating the visibility that
    // looks for it.
    engine::SceneObject& o = engine::SceneObject::create(name, services());
    o.setActive(false);
    S& s = o.addComponent<S>();
    s.setInjectName(name);
    o.setActive(true);
    return s;
  }
};

using Sel = IntBindingVisibility::IntSelector::SelectorEnum;
// The second value is needed only for a range; selectors with one value leave it at 0.
IntBindingVisibility::IntSelector sel(Sel s, int v1, int v2 = 0) {
  IntBindingVisibility::IntSelector x;
  x.selector = s;
  x.value1 = v1;
  x.value2 = v2;
  return x;
}

struct SelectorCase {
  Sel selector;
  int value1, value2, value;
  bool match;
};
class IntSelectorTest : public ::testing::TestWithParam<SelectorCase> {};
TEST_P(IntSelectorTest, MatchesWithSignedInclusiveComparisons) {
  const SelectorCase c = GetParam();
  EXPECT_EQ(sel(c.selector, c.value1, c.value2).match(c.value), c.match);
}
// Each selector is tried on its limit and just past it: -2 passes "greater or equal -2" and -3
// fails. The range 1 to 3 includes both ends, while the reversed range 3 to 1 matches nothing, not
// even 2. An enum value outside the known ones, here 9, also never matches.
INSTANTIATE_TEST_SUITE_P(
    Table, IntSelectorTest,
    ::testing::Values(SelectorCase{Sel::Exact, 7, 0, 7, true}, SelectorCase{Sel::Exact, 7, 0, 8, false},
                      SelectorCase{Sel::GreaterEquals, -2, 0, -2, true}, SelectorCase{Sel::GreaterEquals, -2, 0, -3, false},
                      SelectorCase{Sel::SmallerEquals, -2, 0, -2, true}, SelectorCase{Sel::SmallerEquals, -2, 0, -1, false},
                      SelectorCase{Sel::Range, 1, 3, 1, true}, SelectorCase{Sel::Range, 1, 3, 3, true},
                      SelectorCase{Sel::Range, 1, 3, 4, false}, SelectorCase{Sel::Range, 3, 1, 2, false},
                      SelectorCase{static_cast<Sel>(9), 0, 0, 0, false}));

// The selectors are combined with OR, so 1, 2, 3 and 7 show the children ("11") while 0, 4 and 8
// hide them ("00"). The bound flag is decided before the match and before inversion.
TEST_F(ConcreteVisibilityTest, IntBindingVisibleOnRangeOrExactAndHiddenWhileUnboundEvenInverted) {
  auto& b = source<FakeIntBinding>("level");
  auto& v = makeVisibility<IntBindingVisibility>();
  v.SourceName = "level";
  v.visibleOn = {sel(Sel::Range, 1, 3), sel(Sel::Exact, 7)};
  activate(v);
  // Stops the test if the lookup by name did not yield this binding, since every publish below
  // would then reach nobody.
  ASSERT_EQ(v.Source, &b);
  for (int value : {0, 1, 2, 3, 4, 7, 8}) {
    b.publish(value);
    drain();
    const bool expect = (value >= 1 && value <= 3) || value == 7;
    EXPECT_EQ(shown(), expect ? "11" : "00") << value;
  }
  // 2 lies inside the range, so only the missing bound flag can hide the children here.
  b.publish(2, false);
  drain();
  EXPECT_EQ(shown(), "00");
  v.invert = true;
  // 8 matches nothing, so inversion alone would show the children; being unbound still hides them.
  b.publish(8, false);
  drain();
  EXPECT_EQ(shown(), "00");
  b.publish(8, true);
  drain();
  EXPECT_EQ(shown(), "11");  // bound, no match, inverted
}

// With no selectors no value can match, so a bound source gives false and inversion turns that
// into shown. Unbound stays hidden, because inversion is not applied to it.
TEST_F(ConcreteVisibilityTest, IntBindingWithEmptyListIsHiddenWhileBoundUnlessInverted) {
  auto& b = source<FakeIntBinding>("level");
  auto& v = makeVisibility<IntBindingVisibility>();
  v.SourceName = "level";
  v.invert = true;
  activate(v);
  b.publish(5);
  drain();
  EXPECT_EQ(shown(), "11");
  b.publish(5, false);
  drain();
  EXPECT_EQ(shown(), "00");
}

TEST_F(ConcreteVisibilityTest, BoolAndBoundBindingVisibilitiesFollowTheirSource) {
  auto& b = source<FakeBoolBinding>("flag");
  auto& bv = makeVisibility<BoolBindingVisibility>(1);
  bv.SourceName = "flag";
  activate(bv);
  // The child is kept now because the next makeVisibility() call replaces what kids[0] refers to.
  auto* boolKid = kids[0];
  auto& bound = makeVisibility<BindingBoundVisibility>(1);
  bound.SourceName = "flag";
  activate(bound);
  auto* boundKid = kids[0];
  // Value and flag are set to opposites to tell the two visibilities apart: the bool one follows
  // the datum even while unbound, the other follows only the flag. The second publish swaps both
  // results.
  b.publish(true, false);
  drain();
  EXPECT_TRUE(boolKid->activeSelf());
  EXPECT_FALSE(boundKid->activeSelf());
  b.publish(false, true);
  drain();
  EXPECT_FALSE(boolKid->activeSelf());
  EXPECT_TRUE(boundKid->activeSelf());
}

TEST_F(ConcreteVisibilityTest, BindingMatchComparesDataOnceOneIsBound) {
  auto& a = source<FakeIntBinding>("a");
  auto& b = source<FakeIntBinding>("b");
  auto& v = makeVisibility<IntBindingMatchVisibility>();
  v.SourceName = "a";
  v.Source2Name = "b";
  v.childrenActiveByDefault = true;
  activate(v);
  struct Step {
    int av;
    bool ab;
    int bv;
    bool bb;
    const char* shown;
  };
  // Equal data shows the children if at least one side is bound: 1 and 1 show, 1 and 2 hide, and a
  // bound 0 equals the unbound side's 0. In the last step 4 equals 4, but neither is bound, so the
  // result is hidden.
  for (const Step s : {Step{1, true, 1, true, "11"}, Step{1, true, 2, true, "00"}, Step{0, true, 0, false, "11"},
                       Step{3, true, 0, false, "00"}, Step{4, false, 4, false, "00"}}) {
    a.publish(s.av, s.ab);
    b.publish(s.bv, s.bb);
    drain();
    EXPECT_EQ(shown(), s.shown) << s.av << "/" << s.ab << " " << s.bv << "/" << s.bb;
  }
}

// The comparison is strict: 0 > 0 hides, 1 > 0 shows, and with the threshold raised to 2 a count
// of 2 hides again. Children start active so that the first hiding is a visible change.
TEST_F(ConcreteVisibilityTest, ListCountMustExceedTheThreshold) {
  auto& list = source<FakeList>("list");
  auto& v = makeVisibility<ListCountGreaterThresholdVisibility>();
  v.SourceName = "list";
  v.childrenActiveByDefault = true;
  activate(v);
  EXPECT_EQ(shown(), "00");  // zero entries, threshold 0
  list.publish(1);
  drain();
  EXPECT_EQ(shown(), "11");
  // Changed on the running component; the publish that follows triggers the evaluation that uses
  // it.
  v.threshold = 2;
  list.publish(2);
  drain();
  EXPECT_EQ(shown(), "00");
}

// The list works as a set of accepted states, so both the initial state and Deinitializing hide
// the children because neither is in it.
TEST_F(ConcreteVisibilityTest, SingletonSystemStateMustBeListed) {
  auto& sys = source<FakeSystem>("system");
  auto& v = makeVisibility<SingletonSystemStateVisibility>();
  v.SourceName = "system";
  v.visibleOn = {SystemState::Initialized, SystemState::Disabled};
  activate(v);
  EXPECT_EQ(shown(), "00");
  sys.publish(SystemState::Initialized);
  drain();
  EXPECT_EQ(shown(), "11");
  sys.publish(SystemState::Deinitializing);
  drain();
  EXPECT_EQ(shown(), "00");
}

// A failed lookup is different from a false result: the children keep their default state and
// isVisible() stays empty, since no decision was made.
TEST_F(ConcreteVisibilityTest, MissingSourceIsLoggedAndLeavesTheChildrenAlone) {
  auto& v = makeVisibility<BoolBindingVisibility>();
  v.SourceName = "nothing";
  v.childrenActiveByDefault = true;
  activate(v);
  EXPECT_TRUE(log().contains("nothing"));
  EXPECT_EQ(shown(), "11");
  EXPECT_FALSE(v.isVisible().has_value());
}

TEST_F(ConcreteVisibilityTest, OnEnableAndDebugBuildVisibilitiesDecideOnEnable) {
  auto& on = makeVisibility<OnEnableVisibility>(1);
  on.invert = true;
  // Starting from active makes the inverted request observable; otherwise the child would be
  // inactive either way.
  on.childrenActiveByDefault = true;
  activate(on);
  EXPECT_FALSE(kids[0]->activeSelf());

  VisibilityAppHooks::debugBuild = [] { return true; };
  auto& dbg = makeVisibility<IsDebugBuildVisibility>(1);
  activate(dbg);
  EXPECT_TRUE(kids[0]->activeSelf());

  // Without a hook the build counts as not being a debug build, so the child that started active
  // gets hidden.
  VisibilityAppHooks::debugBuild = nullptr;
  auto& rel = makeVisibility<IsDebugBuildVisibility>(1);
  rel.childrenActiveByDefault = true;
  activate(rel);
  EXPECT_FALSE(kids[0]->activeSelf());
}

TEST_F(ConcreteVisibilityTest, TargetPlatformIsLookedUpAndAnUnmappedPlatformChangesNothing) {
  VisibilityAppHooks::currentPlatform = [] { return std::optional<int>(static_cast<int>(engine::Platform::Android)); };
  auto& v = makeVisibility<TargetPlatformVisibility>(1);
  v.visibleOn = {engine::Platform::Ios, engine::Platform::Android};
  activate(v);
  EXPECT_TRUE(kids[0]->activeSelf());

  // A platform query that throws is caught and logged. No decision results, so the child keeps its
  // default active state, unlike a platform that is known but not listed.
  VisibilityAppHooks::currentPlatform = []() -> std::optional<int> { throw engine::NotImplementedError("no mapping"); };
  auto& w = makeVisibility<TargetPlatformVisibility>(1);
  w.childrenActiveByDefault = true;
  activate(w);
  EXPECT_TRUE(kids[0]->activeSelf());
  EXPECT_FALSE(w.isVisible().has_value());
  EXPECT_TRUE(log().contains("no mapping"));
}

// Fields declared in base classes must be found through the derived type's information, and
// writing through it must reach the object itself.
TEST_F(ConcreteVisibilityTest, AuthoredFieldsAreReflectedThroughTheBaseChain) {
  auto& v = makeVisibility<IntBindingVisibility>();
  const engine::TypeInfo& type = v.type();
  EXPECT_EQ(type.fullName, "Vt.Essentials.IntBindingVisibility");
  for (const char* name : {"SourceName", "visibleOn", "invert", "emergeAnimation", "servicesToWaitForBeforeVanishing",
                           "childrenActiveByDefault"})
    EXPECT_NE(type.findMember(name), nullptr) << name;
  // std::any keeps the exact type it is given, so the literal is wrapped in std::string; otherwise
  // it would hold a character pointer.
  type.findMember("SourceName")->set(&v, std::any(std::string("level")));
  type.findMember("invert")->set(&v, std::any(true));
  EXPECT_EQ(v.SourceName, "level");
  EXPECT_TRUE(v.invert);
  EXPECT_NE(engine::typeOf<IntBindingMatchVisibility>().findMember("Source2Name"), nullptr);
}

}  // namespace
}  // namespace vistest
