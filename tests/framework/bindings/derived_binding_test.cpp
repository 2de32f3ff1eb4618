/*
 * Runs bindings that derive their data from other bindings, from a key or from a service, on
 * objects built inactive and then activated. Sources are looked up by name during start-up, so
 * names and fields have to be set before setActive. A source's change reaches the derived binding
 * either inside that change or through the queue, and drain settles the queued part before results
 * are compared. Counters in the helper classes tell a real mapping or lookup from a skipped one,
 * which the resulting data alone would not show.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "framework/bindings/binding2_to_binding.h"
#include "framework/bindings/binding_to_binding.h"
#include "framework/bindings/binding_to_key_binding.h"
#include "framework/bindings/default_value_root_bindings.h"
#include "framework/bindings/key_binding.h"
#include "framework/bindings/logical_bindings.h"
#include "framework/bindings/root_bindings.h"
#include "framework/bindings/service_to_binding.h"
#include "tests/framework/bindings/binding_test_support.h"

namespace Vt::Essentials {
namespace {

using testing::ChangeRecorder;
using testing::Consumer;
using Strings = std::vector<std::string>;

class DoubledBinding : public BindingToBinding<int, int> {
  ENGINE_TYPE(DoubledBinding, "Test.DoubledBinding", BindingToBinding<int, int>)

 protected:
  using BindingToBinding::getData;
  // The using declaration above keeps the base's getData() without arguments visible, which this
  // overload would otherwise hide.
  int getData(const int& s) override { return s * 2; }
};

class ObjectRootBinding2 : public RootBinding<engine::SceneObject*> {
  ENGINE_TYPE(ObjectRootBinding2, "Test.ObjectRootBinding2", RootBinding<engine::SceneObject*>)
};

// Name of the object plus a number; counts its mapping calls.
class LabelBinding : public Binding2ToBinding<engine::SceneObject*, int, std::string> {
  ENGINE_TYPE(LabelBinding, "Test.LabelBinding", Binding2ToBinding<engine::SceneObject*, int, std::string>)

 public:
  int mappings = 0;

 protected:
  using Binding2ToBinding::getData;
  std::string getData(engine::SceneObject* const& o, const int& n) override {
    ++mappings;
    // Dereferences o without a check. It relies on the base calling this only while both sources
    // are bound, and an object source is bound only while it is not null.
    return o->name() + std::to_string(n);
  }
};

// Looks its key up in a table the test can change behind its back.
class TableBinding : public BindingToKeyBinding<int, int, std::string> {
  ENGINE_TYPE(TableBinding, "Test.TableBinding", BindingToKeyBinding<int, int, std::string>)

 public:
  std::map<int, std::string> table;
  // Counts real derivations: an evaluation that meets the remembered key does not get as far as
  // getData(key).
  int lookups = 0;

 protected:
  using BindingToKeyBinding::getData;
  using BindingToKeyBinding::getKey;
  // The source's number is the key itself, so setting the source selects the row of the table.
  int getKey(const int& s) override { return s; }
  std::string getData(const int& key) override {
    ++lookups;
    // operator[] adds an empty text for a key that is missing, so an unknown key gives "" and no
    // exception.
    return table[key];
  }
};

// A key binding over an object reference set from the test.
class ObjectKeyBinding : public KeyBinding<engine::SceneObject*, std::string> {
  ENGINE_TYPE(ObjectKeyBinding, "Test.ObjectKeyBinding", KeyBinding<engine::SceneObject*, std::string>)

 public:
  // Assigning it announces nothing, so a test has to call updateBindingImmediate afterwards to
  // have it read.
  engine::SceneObject* key = nullptr;
  int lookups = 0;

 protected:
  using KeyBinding::getData;
  engine::SceneObject* getKey() override { return key; }
  std::string getData(engine::SceneObject* const& k) override {
    ++lookups;
    // Needs no null check, because a null key yields the default data without this call.
    return k->name();
  }
};

// Echoes its source's text; with string data every delivery counts as a change.
class EchoBinding : public BindingToBinding<std::string, std::string> {
  ENGINE_TYPE(EchoBinding, "Test.EchoBinding", BindingToBinding<std::string, std::string>)

 protected:
  using BindingToBinding::getData;
  std::string getData(const std::string& s) override { return s; }
};

// A service whose start-up takes a few frames.
class SlowService : public InitializationBehaviour<> {
  ENGINE_TYPE(SlowService, "Test.SlowService", InitializationBehaviour<>)

 public:
  int value = 41;

 protected:
  // Waits for the base start-up, then yields twice more, and only then raises value from 41 to 42.
  // A reader that did not wait for the end would get 41.
  engine::Routine awakeEx() override {
    co_yield InitializationBehaviour<>::awakeEx();
    co_yield nullptr;
    co_yield nullptr;
    ++value;
  }
};

class ServiceValueBinding : public ServiceToBinding<SlowService, int> {
  ENGINE_TYPE(ServiceValueBinding, "Test.ServiceValueBinding", ServiceToBinding<SlowService, int>)

 public:
  int nullServices = 0;

 protected:
  using ServiceToBinding::getData;
  // Null is an expected argument: it arrives when no service was found. The -1 keeps that case
  // apart from 41 and 42.
  int getData(SlowService* service) override {
    if (!service) {
      ++nullServices;
      return -1;
    }
    return service->value;
  }
};

class DerivedBindingTest : public testing::FrameworkTest {
 protected:
  // Gives the source the name that sourceName, source1Name or source2Name of a derived binding
  // refers to. Call it while the object is inactive, since the lookup runs at start-up.
  template <class B>
  B& named(engine::SceneObject& o, const char* name) {
    B& b = o.addComponent<B>();
    b.setInjectName(name);
    return b;
  }
};

// Logs the source's untyped callback and the derived binding's typed one into one list.
struct OrderLog {
  Strings calls;
  void sourceUntyped(bool) { calls.push_back("source untyped"); }
  void derivedData(const int& before, const int& after) {
    calls.push_back("derived " + std::to_string(before) + "->" + std::to_string(after));
  }
};

TEST_F(DerivedBindingTest, ImmediateDerivedBindingChangesInsideTheSourceChange) {
  // Each round builds and destroys its own holder, so both settings start from 0 with an empty
  // log.
  for (bool immediate : {true, false}) {
    SCOPED_TRACE(immediate ? "immediate" : "deferred");
    engine::SceneObject& o = inactiveObject("holder");
    IntRootBinding& src = named<IntRootBinding>(o, "Src");
    DoubledBinding& derived = o.addComponent<DoubledBinding>();
    derived.sourceName = "Src";
    derived.updateImmediateOnSourceDataChanged = immediate;
    o.setActive(true);
    ASSERT_EQ(derived.source, &src);
    OrderLog log;
    src.subscribeOnDataChanged(OnBindingDataChanged::member<&OrderLog::sourceUntyped>(&log));
    derived.subscribeDataChanged(OnBindingDataChangedOf<int>::member<&OrderLog::derivedData>(&log));
    // With the flag on, the derived binding goes from 0 to 3 * 2 = 6 inside this call, even ahead
    // of the source's own untyped callback. With it off, only the source's entry exists until the
    // drain, and the derived one follows it.
    src.setImmediate(3);
    if (immediate) {
      EXPECT_EQ(log.calls, (Strings{"derived 0->6", "source untyped"}));
    } else {
      EXPECT_EQ(log.calls, (Strings{"source untyped"}));
    }
    drain();
    EXPECT_EQ(log.calls, immediate ? (Strings{"derived 0->6", "source untyped"})
                                   : (Strings{"source untyped", "derived 0->6"}));
    EXPECT_EQ(derived.dataCurrent(), 6);
    // Unsubscribed before the holder is destroyed, because going down may publish once more and
    // log ends with this round.
    src.unsubscribeOnDataChanged(OnBindingDataChanged::member<&OrderLog::sourceUntyped>(&log));
    derived.unsubscribeDataChanged(OnBindingDataChangedOf<int>::member<&OrderLog::derivedData>(&log));
    engine::destroyImmediate(o);
  }
}

TEST_F(DerivedBindingTest, StringDerivedBindingDeliversEachSourceChangeTwice) {
  engine::SceneObject& o = inactiveObject("holder");
  StringRootBinding& src = named<StringRootBinding>(o, "Src");
  EchoBinding& echo = o.addComponent<EchoBinding>();
  echo.sourceName = "Src";
  o.setActive(true);
  // Settles the start-up before the recorder is attached, so the counts below come from "a" alone.
  drain();
  ChangeRecorder<std::string> rec;
  rec.attach(echo);
  src.setImmediate("a");
  // One delivery leaves two entries, a typed and an untyped one. So 2 means one delivery here, and
  // 4 after the drain means two.
  EXPECT_EQ(rec.calls.size(), 2u);  // synchronously, inside the source's change
  drain();
  ASSERT_EQ(rec.calls.size(), 4u);  // once more a wave later, before and after equal
  // Index 2 is the typed entry of the second delivery. Equal strings still count as a change,
  // whereas the int binding in the previous test is silent on its repeated evaluation.
  EXPECT_EQ(rec.calls[2], "data 'a'->'a' changing");
}

TEST_F(DerivedBindingTest, ServiceBindingWaitsForTheServiceStartUp) {
  engine::SceneObject& o = inactiveObject("holder");
  o.addComponent<SlowService>();
  ServiceValueBinding& b = o.addComponent<ServiceValueBinding>();
  o.setActive(true);
  // The binding's own start-up stays open as long as the service's has not ended.
  EXPECT_EQ(b.state(), YieldState::Yielding);
  // Enough frames for the service to get past its two empty yields and raise the value.
  step(4);
  EXPECT_EQ(b.state(), YieldState::Done);
  EXPECT_EQ(b.dataCurrent(), 42);  // read after the service finished its start-up

  engine::SceneObject& lonely = inactiveObject("lonely");
  ServiceValueBinding& without = lonely.addComponent<ServiceValueBinding>();
  lonely.setActive(true);
  // With no service there is nothing to wait for: start-up ends within setActive, after one
  // mapping call with null.
  EXPECT_EQ(without.state(), YieldState::Done);
  EXPECT_EQ(without.dataCurrent(), -1);  // the mapping gets null
  EXPECT_EQ(without.nullServices, 1);
}

TEST_F(DerivedBindingTest, ImmediateDerivedBindingWithoutSourceFailsItsStartUp) {
  engine::SceneObject& o = inactiveObject("holder");
  DoubledBinding& derived = o.addComponent<DoubledBinding>();
  derived.sourceName = "Nowhere";
  o.setActive(true);
  // The failed lookup ends the start-up in the Error state and is logged; setActive itself returns
  // normally.
  EXPECT_EQ(derived.state(), YieldState::Error);
  EXPECT_LOGGED(log(), "Could not inject ");
}

TEST_F(DerivedBindingTest, TwoSourcesMapOnlyWhileBothAreBound) {
  engine::SceneObject& o = inactiveObject("holder");
  ObjectRootBinding2& obj = named<ObjectRootBinding2>(o, "Obj");
  IntRootBinding& num = named<IntRootBinding>(o, "Num");
  LabelBinding& label = o.addComponent<LabelBinding>();
  label.source1Name = "Obj";
  label.source2Name = "Num";
  o.setActive(true);
  // Num is already bound with its 0, but Obj holds null. One unbound source is enough to skip the
  // mapping, which would dereference that null.
  EXPECT_EQ(label.mappings, 0);
  EXPECT_FALSE(label.isBound());  // reference data: null is unbound
  obj.setImmediate(&o);
  num.setImmediate(4);
  drain();
  EXPECT_EQ(label.dataCurrent(), "holder4");
  EXPECT_TRUE(label.isBound());
  // How many mappings the two sets caused does not matter here, only that losing a source adds
  // none.
  const int before = label.mappings;
  obj.setImmediate(nullptr);
  drain();
  EXPECT_EQ(label.mappings, before);
  // The default takes the place of "holder4": an unbound source clears the result instead of
  // leaving the last one standing.
  EXPECT_EQ(label.dataCurrent(), "");
  EXPECT_FALSE(label.isBound());
}

TEST_F(DerivedBindingTest, DestroyedSourceFailsTheEvaluationInsteadOfBeingRead) {
  engine::SceneObject& parent = inactiveObject("parent");
  IntRootBinding& num = named<IntRootBinding>(parent, "Num");
  ObjectRootBinding2& obj = named<ObjectRootBinding2>(parent, "Obj");
  engine::SceneObject& child = inactiveObject("child", &parent);
  LabelBinding& label = child.addComponent<LabelBinding>();
  label.source1Name = "Obj";
  label.source2Name = "Num";
  // The parent starts first, so that both sources are running when the label on the child looks
  // them up there.
  parent.setActive(true);
  child.setActive(true);
  obj.setImmediate(&child);
  num.setImmediate(1);
  drain();
  ASSERT_EQ(label.dataCurrent(), "child1");
  engine::SceneObject& keep = engine::SceneObject::create("keep");
  // Takes the child out from under the parent, so the label outlives its two sources.
  child.transform().setParent(&keep.transform());
  engine::destroyImmediate(parent);  // the sources publish their disable, then are gone
  drain();
  // Obj pointed at the child, which is still alive, so it is the sources that are gone and not the
  // datum. The evaluation fails and is logged, and the last good data stays.
  EXPECT_EQ(label.dataCurrent(), "child1");
  EXPECT_LOGGED(log(), "[LabelBinding]");
}

TEST_F(DerivedBindingTest, KeyBindingDerivesAgainOnlyForANewKeyOrAfterAReset) {
  engine::SceneObject& o = inactiveObject("holder");
  IntRootBinding& src = named<IntRootBinding>(o, "Key");
  TableBinding& t = o.addComponent<TableBinding>();
  t.sourceName = "Key";
  t.table = {{0, "zero"}, {1, "one"}};
  o.setActive(true);
  drain();
  EXPECT_EQ(t.dataCurrent(), "zero");
  t.table[0] = "changed behind the key";
  // Evaluates with the key still 0. The key matches the remembered one, so the changed row is not
  // read: lookups stays at 1 and the data at "zero".
  t.updateBindingImmediate();
  drain();
  EXPECT_EQ(t.dataCurrent(), "zero");
  EXPECT_EQ(t.lookups, 1);
  // Key 1 differs from the remembered 0, which brings the second lookup.
  src.setImmediate(1);
  drain();
  EXPECT_EQ(t.dataCurrent(), "one");
  EXPECT_EQ(t.lookups, 2);
  t.setEnabled(false);  // reset: the key is forgotten
  EXPECT_FALSE(t.isKeyCached());
  t.setEnabled(true);
  // The key is still 1 and would have matched; the third lookup happens only because disabling
  // forgot it.
  EXPECT_EQ(t.lookups, 3);
}

// A new key met while the binding's own change is still in flight: that datum is dropped and
// computed again one wave later, and the key must not be remembered for the dropped one, or
// the datum would stay the old key's.
TEST_F(DerivedBindingTest, KeyChangeWhileAChangeIsInFlightIsNotLost) {
  engine::SceneObject& o = inactiveObject("holder");
  IntRootBinding& src = named<IntRootBinding>(o, "Key");
  TableBinding& t = o.addComponent<TableBinding>();
  t.sourceName = "Key";
  t.table = {{0, "zero"}, {1, "one"}, {2, "two"}};
  o.setActive(true);  // "zero" is in flight until the queue drains
  // Meets the open change to "zero". Were key 1 remembered at this point, the repeated evaluation
  // would take it for known and keep "zero".
  src.setImmediate(1);
  drain();
  EXPECT_EQ(t.dataCurrent(), "one");
  src.setImmediate(2);
  t.updateBindingImmediate();  // "two" goes in flight now, the refresh meets it
  drain();
  EXPECT_EQ(t.dataCurrent(), "two");
  // The remembered key has to belong to the published data: 2 goes with "two".
  EXPECT_EQ(t.cachedKey(), 2);
}

TEST_F(DerivedBindingTest, NullKeyGivesTheDefaultAndIsRemembered) {
  engine::SceneObject& o = inactiveObject("holder");
  ObjectKeyBinding& k = o.addComponent<ObjectKeyBinding>();
  k.key = &o;
  o.setActive(true);
  drain();
  EXPECT_EQ(k.dataCurrent(), "holder");
  k.key = nullptr;
  // The null key publishes the default text without a lookup, and null itself becomes the
  // remembered key.
  k.updateBindingImmediate();
  drain();
  EXPECT_EQ(k.dataCurrent(), "");
  EXPECT_TRUE(k.isKeyCached());
  k.updateBindingImmediate();
  drain();
  // The single lookup is the one from start-up with the holder as key; neither evaluation with
  // null added another.
  EXPECT_EQ(k.lookups, 1);
}

// One table for the three logical bindings; only the data differ between the rows.
TEST_F(DerivedBindingTest, LogicalBindingsTable) {
  struct Row {
    bool aBound, a, bBound, b;
    bool andV, orV, xorV;
  };
  // Columns: a bound, a, b bound, b, then the expected and, or, xor. The second row has both bound
  // with false and true, giving false, true, true. As soon as one source is unbound all three
  // results are false, even in the fifth row, where b is true and would satisfy or and xor by
  // itself.
  const Row rows[] = {
      {true, false, true, false, false, false, false}, {true, false, true, true, false, true, true},
      {true, true, true, false, false, true, true},    {true, true, true, true, true, true, false},
      {false, false, true, true, false, false, false}, {true, true, false, false, false, false, false},
      {false, false, false, false, false, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "a=" << r.a << (r.aBound ? "" : "(unbound)") << " b=" << r.b
                                      << (r.bBound ? "" : "(unbound)"));
    engine::SceneObject& o = inactiveObject("holder");
    BoolRootBinding& a = named<BoolRootBinding>(o, "A");
    BoolRootBinding& b = named<BoolRootBinding>(o, "B");
    // Generic because the three bindings are separate classes that share the same source fields.
    // The pointer it returns refers to a component that belongs to the holder.
    auto add = [&](auto& logical) {
      logical.source1Name = "A";
      logical.source2Name = "B";
      return &logical;
    };
    AndBinding* andB = add(o.addComponent<AndBinding>());
    OrBinding* orB = add(o.addComponent<OrBinding>());
    XorBinding* xorB = add(o.addComponent<XorBinding>());
    o.setActive(true);
    a.setImmediate(r.a);
    b.setImmediate(r.b);
    drain();
    // Disabled only after the values have arrived, so in the rows with an unbound true that value
    // was really published before it was withdrawn.
    if (!r.aBound) a.setEnabled(false);
    if (!r.bBound) b.setEnabled(false);
    drain();
    // A source that goes unbound while it holds false publishes nothing: evaluate explicitly.
    for (Binding<bool>* l : std::initializer_list<Binding<bool>*>{andB, orB, xorB}) l->updateBindingImmediate();
    drain();
    EXPECT_EQ(andB->dataCurrent(), r.andV);
    EXPECT_EQ(orB->dataCurrent(), r.orV);
    EXPECT_EQ(xorB->dataCurrent(), r.xorV);
    EXPECT_TRUE(andB->isBound());  // bool data is bound from its first evaluation on
    // Every row gets fresh objects, so a source disabled in one row does not carry over into the
    // next.
    engine::destroyImmediate(o);
  }
}

TEST_F(DerivedBindingTest, DefaultValueRootBindingPublishesBeforeConsumersRead) {
  for (int value : {0, 5}) {
    engine::SceneObject& o = inactiveObject("holder");
    auto& b = o.addComponent<IntRootBindingDefaultValue>();
    b.defaultValue = value;
    ChangeRecorder<int> rec;
    // Attached before activation, because the default is published during start-up.
    rec.attach(b);
    auto& consumer = o.addComponent<Consumer<int>>();
    o.setActive(true);
    EXPECT_TRUE(b.isBound());
    EXPECT_EQ(b.dataCurrent(), value);
    // 0 equals the initial data and is no change, so nobody is called. 5 is a change from 0 and
    // leaves one typed and one untyped entry.
    EXPECT_EQ(rec.calls.size(), value == 0 ? 0u : 2u) << value;
    ASSERT_FALSE(consumer.seen.empty());
    // The consumer's very first entry already shows the default: with 5 there is no earlier
    // refresh that read 0.
    EXPECT_EQ(consumer.seen.front(), "after " + std::to_string(value));
    // The binding dies before rec goes out of scope. The recorder's destructor sees through the
    // liveness flag that it is gone and does not touch it.
    engine::destroyImmediate(o);
  }
}

TEST_F(DerivedBindingTest, SiblingIndexOfTheThirdChildIsTwo) {
  engine::SceneObject& parent = engine::SceneObject::create("parent");
  engine::SceneObject::create("c0", &parent.transform());
  engine::SceneObject::create("c1", &parent.transform());
  // c0 and c1 hold the indices 0 and 1, so this child gets 2.
  engine::SceneObject& third = inactiveObject("c2", &parent);
  auto& b = third.addComponent<SiblingIndexBinding>();
  third.setActive(true);
  EXPECT_EQ(b.dataCurrent(), 2);
  // Closes the start-up change from 0 to 2. Otherwise the update below would meet a change in
  // flight, be put off by a wave, and the last check would still read 2.
  drain();
  third.transform().setSiblingIndex(0);
  EXPECT_EQ(b.dataCurrent(), 2);  // not watched
  b.updateBindingImmediate();
  EXPECT_EQ(b.dataCurrent(), 0);
}

}  // namespace
}  // namespace Vt::Essentials
