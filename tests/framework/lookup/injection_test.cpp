// Service lookup: singletons before providers, provider order, names, the requester itself,
// inactive services, error lines and the typed start-up forms.
#include "framework/lookup/injection.h"

#include <gtest/gtest.h>

#include "framework/lifecycle/sync_initialization_behaviour.h"
#include "framework/lookup/top_down_services_provider.h"
#include "framework/lookup/typed_initialization_behaviour.h"
#include "tests/framework/lifecycle/framework_test_support.h"

namespace fwtest {
namespace {

using Vt::Essentials::HierarchyServicesProvider;
using Vt::Essentials::Injection;
using Vt::Essentials::YieldState;

// Global because the body that waits on it is a lambda without captures. A coroutine lambda's
// captures live in the closure, not in the coroutine frame, and would dangle if the closure went
// away before the routine resumed.
std::shared_ptr<Vt::Essentials::Yield> gateForTyped;

// A plain engine component (no framework lifecycle), found by its object's name.
class Plain : public engine::HostBehaviour {
  ENGINE_TYPE(Plain, "Tests.Plain", engine::HostBehaviour)
};

// Needs one probe service before its own start-up.
class NeedsProbe : public InitializationBehaviour<Probe> {
  ENGINE_TYPE(NeedsProbe, "Tests.NeedsProbe", InitializationBehaviour<Probe>)
 public:
  bool sawSource = false;

 protected:
  // The base routine obtains the source and waits for it, so it has to be yielded before anything
  // that uses `source`. sawSource then records that the source was set and had finished its own
  // start-up when control came back; the bool test guards the dereference.
  engine::Routine awakeEx() override {
    auto base = InitializationBehaviour<Probe>::awakeEx();
    co_yield std::move(base);
    sawSource = static_cast<bool>(source) && source->state() == YieldState::Done;
  }
};

class InjectionTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    app().types().add<Plain>();
    app().types().add<NeedsProbe>();
  }
  // With the defaults the lookup is unnamed and begins at the requester itself, not at its parent.
  Probe* find(Probe& requester, const std::string& name = {}, bool startAtParent = false) {
    return Injection::get<Probe>(&requester, name, startAtParent);
  }
};

TEST_F(InjectionTest, SingletonWinsOverAComponentAboveTheRequester) {
  Probe& above = makeProbe("Above");
  // The last argument makes this probe a singleton. It stands apart from the requester's
  // hierarchy, while Above is the requester's parent and would be met first by a search upwards.
  Probe& single = makeProbe("Single", nullptr, true, {}, true);
  Probe& requester = makeProbeInactive("Req", &above.transform());
  EXPECT_EQ(find(requester), &single);
}

TEST_F(InjectionTest, SecondSingletonOfTheSameClassIsRefusedWithAnError) {
  Probe& first = makeProbe("First", nullptr, true, {}, true);
  // The refused probe does not replace the first: the lookup below still answers First.
  makeProbe("Second", nullptr, true, {}, true);
  EXPECT_LOGGED(log(), "There is already a singleton service of type Tests.Probe on First");
  Probe& requester = makeProbeInactive("Req");
  EXPECT_EQ(find(requester), &first);
}

TEST_F(InjectionTest, FirstRegisteredTopDownProviderAnswersUntilItIsDisabledAndEnabledAgain) {
  auto& p1 = engine::SceneObject::create("P1").addComponent<HierarchyServicesProvider>();
  auto& p2 = engine::SceneObject::create("P2").addComponent<HierarchyServicesProvider>();
  Probe& inP1 = makeProbe("S1", &p1.transform());
  Probe& inP2 = makeProbe("S2", &p2.transform());
  // Both services share one inject name, so the order of the providers alone decides which is
  // returned.
  inP1.setInjectName("S");
  inP2.setInjectName("S");
  Probe& requester = makeProbeInactive("Req");
  EXPECT_EQ(find(requester, "S"), &inP1);
  // Disabling takes p1 out of the order and enabling puts it back at the end: p1, p2 becomes p2,
  // then p2, p1. The same lookup therefore moves from inP1 to inP2.
  p1.setEnabled(false);
  p1.setEnabled(true);
  EXPECT_EQ(find(requester, "S"), &inP2);
}

TEST_F(InjectionTest, NamesMatchTheInjectNameOfFrameworkComponentsAndTheObjectNameOfOthers) {
  Probe& svc = makeProbe("Y", services());
  // The object is called Y and the inject name is X. A framework component answers to the inject
  // name alone, so the lookup of Y gives null, while Plain has no inject name and is found by its
  // object's name Z.
  svc.setInjectName("X");
  auto& plainObj = engine::SceneObject::create("Z", services());
  auto& plain = plainObj.addComponent<Plain>();
  Probe& requester = makeProbeInactive("Req");
  EXPECT_EQ(find(requester, "X"), &svc);
  EXPECT_EQ(find(requester, "Y"), nullptr);
  EXPECT_EQ(Injection::get<Plain>(&requester, "Z"), &plain);
}

TEST_F(InjectionTest, NamedLookupNeverAnswersTheRequesterButAnUnnamedOneCan) {
  Probe& requester = makeProbe("Req", services());
  requester.setInjectName("Me");
  // The requester is the one probe named Me, so leaving it out gives null instead of another
  // match.
  EXPECT_EQ(find(requester, "Me"), nullptr);
  EXPECT_EQ(find(requester), &requester);
  Probe* found = nullptr;
  // The result is written to `found` and the returned value is what the caller would wait on. It
  // has to be finished already here, since a component that waited for its own start-up could
  // never complete it.
  auto y = requester.tryGetService<Probe>(found);
  EXPECT_EQ(found, &requester);
  EXPECT_EQ(Vt::Essentials::asYield(y)->state(), YieldState::Done) << "nothing to wait for";
}

TEST_F(InjectionTest, StartAtParentOnARootFindsNothingBottomUpButProvidersStillAnswer) {
  Probe& requester = makeProbeInactive("Req");
  // The requester has no parent, so the upward search has nowhere to begin. The second lookup
  // succeeds because the new probe sits under services(), which a provider covers.
  EXPECT_EQ(find(requester, {}, true), nullptr);
  Probe& svc = makeProbe("S", services());
  EXPECT_EQ(find(requester, {}, true), &svc);
}

TEST_F(InjectionTest, ServiceOnAnInactiveObjectStartsWhenLookedUpAndStaysInactive) {
  auto& holder = engine::SceneObject::create("Holder", services());
  // Deactivated before the component is added, so activation cannot start the service. The Done
  // state checked below must therefore come from the lookup.
  holder.setActive(false);
  auto& svc = holder.addComponent<Probe>();
  svc.journal = &journal;
  svc.label = "Hidden";
  svc.setInjectName("Hidden");
  Probe& a = makeProbe("A", nullptr, true, [](Probe& p) -> engine::Routine {
    Probe* s = nullptr;
    // `s` is a local of the coroutine and lives in its frame, so the reference handed to
    // getService stays valid across the wait. It is read only after WaitAll completes.
    co_yield InitializationBehaviour<>::WaitAll{p.baseAwake(), p.getService<Probe>(s, "Hidden")};
    p.note(s ? "found" : "missing");
  });
  EXPECT_EQ(svc.state(), YieldState::Done);
  EXPECT_FALSE(holder.activeSelf());
  EXPECT_EQ(a.state(), YieldState::Done);
  EXPECT_NE(std::find(journal.begin(), journal.end(), "A:found"), journal.end());
}

TEST_F(InjectionTest, MissingServiceLogsCouldNotInjectWithTypeNameAndPathAndTheStartUpGoesOn) {
  Probe& a = makeProbe("A", nullptr, true, [](Probe& p) -> engine::Routine {
    Probe* s = nullptr;
    // A failed lookup leaves `s` null and still gives WaitAll something that completes, so the
    // start-up is not blocked. It adds no dependency either, which is why dependencies() stays
    // null.
    co_yield InitializationBehaviour<>::WaitAll{p.baseAwake(), p.getService<Probe>(s, "Nope")};
    p.note(s ? "found" : "missing");
  });
  EXPECT_LOGGED(log(), "Could not inject \"Tests.Probe\" named \"Nope\" into A.Probe");
  EXPECT_EQ(a.state(), YieldState::Done);
  EXPECT_EQ(a.dependencies(), nullptr);
}

TEST_F(InjectionTest, LookupAfterTheStartUpRecordsNoDependency) {
  Probe& svc = makeService("S");
  Probe& a = makeProbe("A");
  Probe* s = nullptr;
  // The start-up of `a` is over, so the pointer is filled in but no link is recorded. A change of
  // the service must then leave the refresh count as it was, even after drain().
  a.getService<Probe>(s, "S");
  EXPECT_EQ(s, &svc);
  EXPECT_EQ(a.dependencies(), nullptr);
  const int refreshes = a.refreshes;
  svc.setChanged();
  drain();
  EXPECT_EQ(a.refreshes, refreshes);
}

TEST_F(InjectionTest, WaitForServiceSyncWithoutAServiceWarnsAndDoesNotWait) {
  Probe& a = makeProbe("A", nullptr, true, [](Probe& p) -> engine::Routine {
    co_yield p.waitForServiceSync<Vt::Essentials::SyncInitializationBehaviour>("none");
    p.note("done");
  });
  EXPECT_EQ(a.state(), YieldState::Done);
  EXPECT_LOGGED(log(), "Service of Type \"Vt.Essentials.SyncInitializationBehaviour\" not found! A (Probe)");
}

TEST_F(InjectionTest, WaitForServiceAlivePollsEachFrameWithoutLogging) {
  Probe& a = makeProbe("A", nullptr, true, [](Probe& p) -> engine::Routine {
    // A service that does not exist yet is an expected case here, so the wait goes on quietly,
    // whereas getService logs a miss at once. Creating the service ends the wait within two
    // frames.
    co_yield p.waitForServiceAlive<Probe>("Later");
    p.note("alive");
  });
  step(3);
  EXPECT_EQ(a.state(), YieldState::Yielding);
  EXPECT_NOT_LOGGED(log(), "Could not inject");
  makeService("Later");
  step(2);
  EXPECT_EQ(a.state(), YieldState::Done);
}

TEST_F(InjectionTest, TypedFormObtainsAndAwaitsItsSourceBeforeTheSubclassStartUp) {
  gateForTyped = std::make_shared<Vt::Essentials::Yield>();
  // The service is held in the middle of its start-up, which lets the test look at the user
  // between obtaining the source and the end of the wait.
  Probe& svc = makeService("Src", [](Probe& p) -> engine::Routine {
    co_yield InitializationBehaviour<>::WaitAll{p.baseAwake(), Vt::Essentials::yieldOf(gateForTyped)};
  });
  auto& o = engine::SceneObject::create("User");
  o.setActive(false);
  auto& user = o.addComponent<NeedsProbe>();
  // Set while the object is inactive, because the typed start-up uses the name for its lookup as
  // soon as the object is activated.
  user.sourceName = "Src";
  o.setActive(true);
  EXPECT_EQ(user.state(), YieldState::Yielding);
  EXPECT_EQ(user.source.get(), &svc);
  gateForTyped->setDone();
  // No frame is stepped: opening the gate finishes the service and then the user inside setDone.
  // The source was obtained during the start-up, so it counts as the one dependency.
  EXPECT_EQ(user.state(), YieldState::Done);
  EXPECT_TRUE(user.sawSource);
  ASSERT_NE(user.dependencies(), nullptr);
  EXPECT_EQ(user.dependencies()->size(), 1u);
}

}  // namespace
}  // namespace fwtest
