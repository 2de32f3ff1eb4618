// The service templates provider: waits for its sync components, makes each missing service
// once under the start lock, and offers what it made.
#include "framework/objects/prefabs_services_provider.h"

#include <gtest/gtest.h>

#include "framework/lifecycle/initializer.h"
#include "framework/objects/scene_object_helper.h"
#include "tests/framework/objects/objects_test_support.h"

namespace objtest {
namespace {

using Vt::Essentials::InitializationBehaviour;
using Vt::Essentials::PrefabsServicesProvider;
using Vt::Essentials::PrefabsServicesProviderItem;
using Vt::Essentials::SyncInitializationBehaviour;
using Vt::Essentials::YieldState;

// Each test here hands service templates to a provider, steps the app and then looks at the
// children of the provider's transform, since that is where the copies land. The services report
// the progress of their start-up routines through this global pointer, which the fixture aims at
// its own vector in SetUp and clears in TearDown. A provider is built on an inactive object and
// activated once its lists are filled, because activation is what sets it to work.
std::vector<std::string>* gJournal = nullptr;

// A service that looks up its partner (by inject name) at the start of its start-up routine.
class PartnerService : public InitializationBehaviour<> {
  ENGINE_TYPE(PartnerService, "Tests.Objects.PartnerService", InitializationBehaviour<>)

 public:
  // The copy constructor below suppresses the implicit default one, so it is asked for here;
  // adding the component to a template needs it.
  PartnerService() = default;
  // Carries the partner's name over but leaves found null in the copy, so a non-null found can
  // only come from the copy's own lookup.
  PartnerService(const PartnerService& o) : InitializationBehaviour<>(o), partner(o.partner) {}
  std::string partner;
  PartnerService* found = nullptr;

 protected:
  // Writes one journal entry before the lookup and one after the base routine, so the journal
  // shows how the start-ups of several services interleave.
  engine::Routine awakeEx() override {
    if (gJournal) gJournal->push_back(injectName() + ":start");
    // Finding only: waiting for each other's start-up would never end.
    found = getService<PartnerService>(partner);
    // The base start-up runs as a nested routine, so ":done" is written after it has completed.
    co_yield InitializationBehaviour<>::awakeEx();
    if (gJournal) gJournal->push_back(injectName() + ":done");
  }
};

// A sync step that ends only when the test says so.
class GateSync : public SyncInitializationBehaviour {
  ENGINE_TYPE(GateSync, "Tests.Objects.GateSync", SyncInitializationBehaviour)

 public:
  bool open = false;

 protected:
  // Polls the flag once a frame, so setting open has no effect until a later step resumes the
  // routine.
  engine::Routine sync(Vt::Essentials::SyncMode) override {
    while (!open) co_yield nullptr;
  }
};

class PrefabsServicesProviderTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    app().types().add<PartnerService>();
    app().types().add<GateSync>();
    gJournal = &journal;
  }
  void TearDown() override {
    // The pointer is global and would outlive the fixture's vector; services test it for null
    // before they write.
    gJournal = nullptr;
    ObjectsTest::TearDown();
  }
  engine::SceneObject& serviceTemplate(const std::string& name, const std::string& partner) {
    auto& t = makeTemplate(name);
    auto& s = t.addComponent<PartnerService>();
    // The inject name equals the template's name, so partner can be given as a template name and
    // the journal reads "Alpha:start" although the copy's object is called "°Alpha".
    s.setInjectName(name);
    s.partner = partner;
    return t;
  }
  // Pass activate as false when more fields have to be set before the provider begins; the caller
  // then activates the object itself.
  PrefabsServicesProvider& makeProvider(std::vector<engine::SceneObject*> templates, bool logDebug,
                                        bool activate = true) {
    auto& o = engine::SceneObject::create("Services");
    o.setActive(false);
    auto& p = o.addComponent<PrefabsServicesProvider>();
    p.logDebug = logDebug;
    for (auto* t : templates) p.providerItems.push_back(std::make_shared<PrefabsServicesProviderItem>(t));
    // Every list ends in a null entry, so each test also requires the provider to pass over one
    // without making a child or failing.
    p.providerItems.push_back(nullptr);
    if (activate) o.setActive(true);
    return p;
  }
  std::vector<std::string> journal;
};

TEST_F(PrefabsServicesProviderTest, ServicesThatLookEachOtherUpAreAllMadeBeforeEitherStarts) {
  auto& a = serviceTemplate("Alpha", "Beta");
  auto& b = serviceTemplate("Beta", "Alpha");
  auto& provider = makeProvider({&a, &b}, false);
  step(3);
  ASSERT_EQ(provider.transform().childCount(), 2);
  auto& alpha = provider.transform().child(0).sceneObject();
  auto& beta = provider.transform().child(1).sceneObject();
  // The literal is split because a hex escape takes in all hex digits that follow: unsplit, the A
  // of "Alpha" would become part of the escape.
  EXPECT_EQ(alpha.name(), "\xC2\xB0" "Alpha");
  EXPECT_EQ(beta.name(), "\xC2\xB0" "Beta");
  // Alpha is through before Beta starts, yet Alpha's lookup at its very start succeeds. That works
  // because both copies exist before the first start-up routine runs.
  EXPECT_EQ(journal, (std::vector<std::string>{"Alpha:start", "Alpha:done", "Beta:start", "Beta:done"}));
  auto* sa = alpha.getComponent<PartnerService>();
  auto* sb = beta.getComponent<PartnerService>();
  EXPECT_EQ(sa->state(), YieldState::Done);
  EXPECT_EQ(sb->state(), YieldState::Done);
  EXPECT_EQ(sa->found, sb);
  EXPECT_EQ(sb->found, sa);
}

TEST_F(PrefabsServicesProviderTest, AnExistingActiveInstanceIsNotMadeAgainAndDebugLinesAreWritten) {
  auto& a = serviceTemplate("Alpha", "");
  auto& b = serviceTemplate("Beta", "");
  // A bare object with the framework name is enough to count as existing; it carries no
  // PartnerService.
  engine::SceneObject::create("\xC2\xB0" "Alpha");
  auto& provider = makeProvider({&a, &b}, true);
  step();
  ASSERT_EQ(provider.transform().childCount(), 1);
  EXPECT_EQ(provider.transform().child(0).sceneObject().name(), "\xC2\xB0" "Beta");
  EXPECT_LOGGED(log(), "[PrefabsServicesProvider] Instantiating item\"Beta\"");
  EXPECT_NOT_LOGGED(log(), "Instantiating item\"Alpha\"");
  EXPECT_LOGGED(log(), "[PrefabsServicesProvider] all items initialized!");
}

TEST_F(PrefabsServicesProviderTest, NothingIsMadeBeforeTheListedSyncComponentsFinish) {
  auto& a = serviceTemplate("Alpha", "");
  auto& gateObject = engine::SceneObject::create("Gate");
  auto& gate = gateObject.addComponent<GateSync>();
  auto& provider = makeProvider({&a}, false, false);
  // Has to be filled while the provider is still inactive, or it would start without anything to
  // wait for.
  provider.servicesToWaitFor.emplace_back(&gate);
  provider.sceneObject().setActive(true);
  gate.startSyncronization();
  step(3);
  EXPECT_EQ(provider.transform().childCount(), 0);
  // The gate sees this in a later frame and the provider can go on after that, so several frames
  // are stepped before the check.
  gate.open = true;
  step(3);
  EXPECT_EQ(provider.transform().childCount(), 1);
}

TEST_F(PrefabsServicesProviderTest, ReEnablingMakesAgainWhatHasGone) {
  auto& a = serviceTemplate("Alpha", "");
  auto& provider = makeProvider({&a}, false);
  step();
  ASSERT_EQ(provider.transform().childCount(), 1);
  auto& first = provider.transform().child(0).sceneObject();
  provider.sceneObject().setActive(false);
  // Switching the provider off and on takes the copy along as its child; the second run must leave
  // the count at 1.
  provider.sceneObject().setActive(true);
  step();
  EXPECT_EQ(provider.transform().childCount(), 1) << "an inactive instance under an inactive provider is not found";
  // Destroyed at once, so the child is already gone when the provider is enabled again and a new
  // copy is due.
  Vt::Essentials::SceneObjectHelper::destroyImmediate(first);
  provider.sceneObject().setActive(false);
  provider.sceneObject().setActive(true);
  step();
  EXPECT_EQ(provider.transform().childCount(), 1);
  EXPECT_NE(&provider.transform().child(0).sceneObject(), &first);
}

}  // namespace
}  // namespace objtest
