// The start-up coordinator: the start lock, deferred starts and activations, the host object.
#include "framework/lifecycle/initializer.h"

#include <gtest/gtest.h>

#include "tests/framework/lifecycle/framework_test_support.h"

namespace fwtest {
namespace {

using Vt::Essentials::Initializer;
using Vt::Essentials::YieldState;
using Strings = std::vector<std::string>;

class InitializerTest : public FrameworkTest {};

// Two locks give a count of 2, and disposing the inner one twice must leave 1. If the repeated
// dispose counted, the count would reach 0 and A would start while `outer` is still held.
TEST_F(InitializerTest, NestedLocksReleaseOnlyAtTheLastDisposeAndDisposeTwiceReleasesOnce) {
  auto outer = Initializer::lock();
  auto inner = Initializer::lock();
  Probe& a = makeProbe("A");
  EXPECT_EQ(a.state(), YieldState::Yielding);
  inner.dispose();
  inner.dispose();
  EXPECT_EQ(Initializer::lockCount(), 1);
  EXPECT_EQ(a.state(), YieldState::Yielding);
  // The last release starts A within this call, so its state can be checked directly afterwards.
  outer.dispose();
  EXPECT_EQ(Initializer::lockCount(), 0);
  EXPECT_EQ(a.state(), YieldState::Done);
  EXPECT_TRUE(a.enabled());
}

TEST_F(InitializerTest, UnlockWithoutLockFailsAndKeepsTheCounterAtZero) {
  try {
    Initializer::unlock();
    FAIL() << "no error";
  } catch (const engine::InvalidOperationError& e) {
    EXPECT_STREQ(e.what(), "Tried to unlock initialization, but it wasn't locked.");
  }
  // A counter that slipped to -1 would make the next lock bring it to 0, and starts would not be
  // held back.
  EXPECT_EQ(Initializer::lockCount(), 0);
}

// Looks up the service named in its label suffix ("A->B" waits for B).
engine::Routine lookUpPartner(Probe& p) {
  // For "A>B" the sign is at index 1, so the name starts at 2 and is "B". The copy stays in the
  // coroutine frame while the lookup waits.
  const std::string partner = p.label.substr(p.label.find('>') + 1);
  Probe* s = nullptr;
  p.note("looking");
  co_yield InitializationBehaviour<>::WaitAll{p.baseAwake(), p.getService<Probe>(s, partner)};
  p.note("resumed");
}

TEST_F(InitializerTest, ComponentsEnabledUnderTheLockStartInRequestOrderAndWaitersResumeInTheRelease) {
  Probe* a = nullptr;
  Probe* b = nullptr;
  // Creates the provider before the lock is taken, so the locked block adds just the two probes.
  services();
  {
    auto lock = Initializer::lock();
    a = &makeProbe("A>B", services(), true, &lookUpPartner);
    // Set after activation, which is early enough here: under the lock no start-up has run, so
    // nobody has looked up the name yet.
    a->setInjectName("A");
    b = &makeProbe("B>none", services(), true);
    b->setInjectName("B");
    EXPECT_TRUE(journal.empty()) << "nothing starts while locked";
    EXPECT_EQ(Initializer::pendingStartCount(), 2u);
  }
  // A starts first, in request order, and suspends on B. B then completes its whole start-up, and
  // A resumes before the release returns.
  EXPECT_EQ(journal, (Strings{"A>B:awakeEx", "A>B:looking", "B>none:awakeEx", "B>none:onEnableEx",
                              "B>none:onServiceChanged", "A>B:resumed", "A>B:onEnableEx", "A>B:onServiceChanged"}));
  EXPECT_EQ(a->state(), YieldState::Done);
  EXPECT_EQ(b->state(), YieldState::Done);
}

TEST_F(InitializerTest, LookupOfADeferredComponentStartsItAtOnceAndOnlyOnce) {
  services();
  auto lock = Initializer::lock();
  Probe& b = makeProbe("B", services(), true);
  b.setInjectName("B");
  ASSERT_EQ(Initializer::pendingStartCount(), 1u);
  Probe& a = makeProbeInactive("A");
  Probe* found = nullptr;
  // A itself has not started. Its lookup still starts B despite the lock and takes it off the
  // pending list, so the release finds no second start to make.
  a.tryGetService<Probe>(found, "B");
  EXPECT_EQ(found, &b);
  EXPECT_EQ(b.state(), YieldState::Done);
  EXPECT_EQ(Initializer::pendingStartCount(), 0u);
  lock.dispose();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "B:awakeEx"), 1);
}

TEST_F(InitializerTest, ObjectsActivatedOnUnlockWaitForTheDeferredStartsAndDestroyedOnesAreSkipped) {
  auto& later = engine::SceneObject::create("Later");
  later.setActive(false);
  auto& gone = engine::SceneObject::create("Gone");
  gone.setActive(false);
  {
    auto lock = Initializer::lock();
    Initializer::activateOnUnlock(later);
    Initializer::activateOnUnlock(gone);
    // Destroyed while its activation is pending; the release has to pass over it and still
    // activate `later`.
    engine::destroyImmediate(gone);
    makeProbe("A");
    EXPECT_FALSE(later.activeSelf());
  }
  EXPECT_TRUE(later.activeSelf());
  EXPECT_EQ(Initializer::pendingActivationCount(), 0u);
}

// No lock is held and the object is already active, so the call must not cause a second enable.
TEST_F(InitializerTest, ActivateOnUnlockOfAnActiveObjectWhileUnlockedChangesNothing) {
  Probe& a = makeProbe("A");
  const int enables = a.enables;
  Initializer::activateOnUnlock(a.sceneObject());
  EXPECT_TRUE(a.sceneObject().activeSelf());
  EXPECT_EQ(a.enables, enables);
}

TEST_F(InitializerTest, ComponentDestroyedWhileWaitingForTheReleaseIsSkipped) {
  {
    auto lock = Initializer::lock();
    Probe& a = makeProbe("A");
    makeProbe("B");
    // The reference `a` is invalid from here on. The checks below use the journal, which belongs
    // to the fixture and keeps entries of destroyed probes.
    engine::destroyImmediate(a.sceneObject());
  }
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "A:awakeEx"), 0);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "B:awakeEx"), 1);
}

TEST_F(InitializerTest, FirstEnabledComponentMakesOneHostAndANewOneAfterItWasDestroyed) {
  makeProbe("A");
  makeProbe("B");
  Initializer* host = Initializer::instance();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->sceneObject().name(), "\u00B0Initializer");
  int hosts = 0;
  for (auto* i : engine::findObjectsOfType<Initializer>(true)) hosts += i != nullptr;
  // Two probes were enabled, yet they share one host.
  EXPECT_EQ(hosts, 1);
  engine::destroyImmediate(host->sceneObject());
  EXPECT_EQ(Initializer::instance(), nullptr);
  // The cleared instance lets the next enabled component create a host again, without a reset by
  // the test.
  makeProbe("C");
  ASSERT_NE(Initializer::instance(), nullptr);
}

}  // namespace
}  // namespace fwtest
