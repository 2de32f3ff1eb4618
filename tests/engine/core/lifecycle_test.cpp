/*
 * Checks when the engine calls a component's hooks, and in what order, as objects are activated,
 * disabled, stepped and destroyed. The tests build a small hierarchy, usually inactive so that
 * labels and handlers are in place before the first hook, then activate it and advance frames with
 * step. Probe components write each hook to a shared journal, and the tests compare that journal
 * with the expected sequence. The journal outlives a test, so the fixture empties it during
 * set-up, and tests clear it again to drop lines from their own preparation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/instantiate.h"
#include "engine/testing/engine_test.h"
#include "probe.h"

using namespace engine;
using enginetest::EarlyProbe;
using enginetest::journal;
using enginetest::Probe;

namespace {

class Lifecycle : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    journal().clear();
    startEmpty();
  }
  SceneObject& make(const char* name) { return SceneObject::create(name); }
};

// Adding the probe to an inactive object holds back its create and enable, which leaves time to
// install whenEnable. The handler's own line comes after probe.disable, so setEnabled(false) runs
// onDisable before it returns.
TEST_F(Lifecycle, DisableInsideEnableCallsDisableBeforeReturningAndNothingElse) {
  SceneObject& o = make("A");
  o.setActive(false);
  auto& p = o.addComponent<Probe>();
  p.whenEnable = [](Probe& self) {
    self.setEnabled(false);
    journal().push_back("after-setEnabled");
  };
  o.setActive(true);
  EXPECT_EQ(journal(), (std::vector<std::string>{"probe.create", "probe.enable", "probe.disable", "after-setEnabled"}));
  EXPECT_FALSE(p.enabled());
  journal().clear();
  step(3);
  EXPECT_TRUE(journal().empty());  // no start, no frames while disabled
}

// Create and enable run as a pair for one component before the next gets either. EarlyProbe has
// order -100 and Probe the default 0, so both early probes precede both plain ones even though
// they were added last. Within one order the root comes before its child.
TEST_F(Lifecycle, ActivationBatchOrdersByExecutionOrderThenHierarchy) {
  SceneObject& root = make("Root");
  root.setActive(false);
  SceneObject& child = SceneObject::create("Child", &root.transform());
  root.addComponent<Probe>().label = "rootProbe";
  child.addComponent<Probe>().label = "childProbe";
  child.addComponent<EarlyProbe>().label = "childEarly";
  root.addComponent<EarlyProbe>().label = "rootEarly";
  root.setActive(true);
  EXPECT_EQ(journal(), (std::vector<std::string>{"rootEarly.create", "rootEarly.enable", "childEarly.create",
                                                 "childEarly.enable", "rootProbe.create", "rootProbe.enable",
                                                 "childProbe.create", "childProbe.enable"}));
}

// More components than one sorted run, and a batch started inside an enable handler of the
// outer one: each keeps execution order first, then hierarchy and component order; the start
// pass follows the same order and skips a component gone before its start.
TEST_F(Lifecycle, LargeAndNestedBatchesKeepTheirOrders) {
  SceneObject& root = make("Root");
  root.setActive(false);
  SceneObject& other = make("Other");
  // Kept inactive so that its batch begins inside p3's enable handler, while the outer batch is
  // still running.
  other.setActive(false);
  other.addComponent<Probe>().label = "otherProbe";
  other.addComponent<EarlyProbe>().label = "otherEarly";
  std::vector<std::string> expectedEarly, expectedLate;
  Probe* gone = nullptr;
  for (int i = 0; i < 20; ++i) {
    SceneObject& c = SceneObject::create("C" + std::to_string(i), &root.transform());
    const std::string n = std::to_string(i);
    // Alternating component order: the sort, not the insertion, puts the early ones first.
    if (i % 2) c.addComponent<EarlyProbe>().label = "e" + n;
    auto& p = c.addComponent<Probe>();
    p.label = "p" + n;
    if (i % 2 == 0) c.addComponent<EarlyProbe>().label = "e" + n;
    expectedEarly.insert(expectedEarly.end(), {"e" + n + ".create", "e" + n + ".enable"});
    expectedLate.insert(expectedLate.end(), {"p" + n + ".create", "p" + n + ".enable"});
    // Probe notes "enable" before it calls whenEnable, so the nested batch's four lines fall
    // directly after p3.enable and before p4.create.
    if (i == 3) {
      p.whenEnable = [&other](Probe&) { other.setActive(true); };
      expectedLate.insert(expectedLate.end(),
                          {"otherEarly.create", "otherEarly.enable", "otherProbe.create", "otherProbe.enable"});
    }
    if (i == 5) gone = &p;
  }
  root.setActive(true);
  std::vector<std::string> expected = expectedEarly;
  expected.insert(expected.end(), expectedLate.begin(), expectedLate.end());
  EXPECT_EQ(journal(), expected);

  // p5 has been enabled but not started, since no frame has run yet. Clearing the journal
  // afterwards drops the lines its removal wrote.
  destroyImmediate(*gone);
  journal().clear();
  step(1);
  std::vector<std::string> starts;
  for (const auto& line : journal())
    if (line.ends_with(".start")) starts.push_back(line);
  // Twenty pairs plus the two components on other make 42, less p5 gives 41. Indices 0 to 19 hold
  // e0 to e19, 20 holds otherEarly, and the plain probes begin at 21.
  ASSERT_EQ(starts.size(), 41u);
  EXPECT_EQ(starts.front(), "e0.start");
  EXPECT_EQ(starts[19], "e19.start");
  EXPECT_EQ(starts[20], "otherEarly.start");
  EXPECT_EQ(starts[21], "p0.start");
  EXPECT_EQ(std::count(starts.begin(), starts.end(), "p5.start"), 0);
  // otherProbe was enabled before p4, so it must not end up behind p19 in the start pass.
  EXPECT_EQ(starts.back(), "p19.start");
}

// onCreate depends on the object becoming active, not on the component's enabled flag. Enabling it
// later adds the missing onEnable at once, without waiting for a frame.
TEST_F(Lifecycle, CreateRunsForDisabledComponentButEnableDoesNot) {
  SceneObject& o = make("A");
  o.setActive(false);
  auto& p = o.addComponent<Probe>();
  p.setEnabled(false);
  o.setActive(true);
  EXPECT_EQ(journal(), std::vector<std::string>{"probe.create"});
  p.setEnabled(true);
  EXPECT_EQ(journal().back(), "probe.enable");
}

// The object that was never activated got no onCreate, so destroying it writes nothing. The other
// one was enabled, and its onDisable comes before onDestroy.
TEST_F(Lifecycle, DestroyOnlyAfterCreate) {
  SceneObject& never = make("Never");
  never.setActive(false);
  never.addComponent<Probe>().label = "never";
  SceneObject& once = make("Once");
  once.setActive(false);
  once.addComponent<Probe>().label = "once";
  once.setActive(true);
  destroyImmediate(never);
  destroyImmediate(once);
  EXPECT_EQ(journal(), (std::vector<std::string>{"once.create", "once.enable", "once.disable", "once.destroy"}));
}

TEST_F(Lifecycle, ComponentEnabledDuringFrameStartsBeforeItsFirstLateFrame) {
  SceneObject& o = make("A");
  auto& host = o.addComponent<Probe>();
  host.label = "host";
  // The object is active, so create and enable ran inside addComponent, under the default label
  // "probe". Without this clear those two lines would pass the filter below as if they belonged to
  // the added component.
  journal().clear();
  Probe* added = nullptr;
  host.whenFrame = [&](Probe& self) {
    // The host's handler runs again in later frames; the pointer keeps it from adding a second
    // component.
    if (!added) {
      added = &self.sceneObject().addComponent<Probe>();
    }
  };
  step(1);
  std::vector<std::string> addedOnly;
  // rfind with position 0 matches only at the beginning, which makes it a prefix test. What is
  // left are the lines of the added probe, which keeps its default label.
  for (auto& l : journal())
    if (l.rfind("host.", 0) != 0) addedOnly.push_back(l);
  // Enabled inside onFrame: no onFrame this frame, but onStart in the end-of-frame pass first.
  EXPECT_EQ(addedOnly, (std::vector<std::string>{"probe.create", "probe.enable", "probe.start", "probe.late"}));
}

TEST_F(Lifecycle, StartRunsOnceAndBeforeFirstFrame) {
  auto& p = make("A").addComponent<Probe>();
  step(2);
  EXPECT_EQ(journal(), (std::vector<std::string>{"probe.create", "probe.enable", "probe.start", "probe.frame",
                                                 "probe.late", "probe.frame", "probe.late"}));
  // Switching the component off and on brings a new enable but no second start: the count over the
  // three frames stays at one.
  p.setEnabled(false);
  p.setEnabled(true);
  step(1);
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "probe.start"), 1);
}

// The child's own active flag is never touched; it follows its parent through activeInHierarchy.
// The single journal line after each switch shows that onCreate does not run again.
TEST_F(Lifecycle, DeactivatingParentDisablesSubtreeAndReactivatingEnablesWithoutNewCreate) {
  SceneObject& root = make("Root");
  SceneObject& child = SceneObject::create("Child", &root.transform());
  child.addComponent<Probe>();
  journal().clear();
  root.setActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_EQ(journal(), std::vector<std::string>{"probe.disable"});
  root.setActive(true);
  EXPECT_EQ(journal(), (std::vector<std::string>{"probe.disable", "probe.enable"}));
}

TEST_F(Lifecycle, ExceptionInEnableIsLoggedWithContextAndLoopGoesOn) {
  const Object* context = nullptr;
  // The handler stores the object passed with the failure, which must be the component whose hook
  // threw and not its scene object.
  engine().callbackFailed.add([&](const Object* c, std::exception_ptr) { context = c; });
  SceneObject& o = make("Thrower");
  o.setActive(false);
  auto& p = o.addComponent<Probe>();
  p.whenEnable = [](Probe&) { throw InvalidOperationError("boom"); };
  o.setActive(true);
  EXPECT_EQ(context, &p);
  EXPECT_TRUE(log().contains("InvalidOperationError: boom", LogType::Exception));
  // The throw does not disable the component: it still gets its hooks in the next frame, ending
  // with onLateFrame.
  step(1);
  EXPECT_EQ(journal().back(), "probe.late");
}

// The hooks mask in a type's record says which hooks the class overrides. Quiet overrides none of
// the four tested, so its bits for them are clear.
TEST_F(Lifecycle, PerFrameListsHoldOnlyOverriders) {
  EXPECT_NE(typeOf<Probe>().hooks & kHookFrame, 0u);
  EXPECT_NE(typeOf<EarlyProbe>().hooks & kHookLateFrame, 0u);  // inherited override counts
  EXPECT_EQ(typeOf<enginetest::Quiet>().hooks & (kHookFrame | kHookFixedStep | kHookLateFrame | kHookGui), 0u);
  EXPECT_EQ(typeOf<EarlyProbe>().executionOrder, -100);
}

}  // namespace
