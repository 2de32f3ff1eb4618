/*
 * Drives a string-keyed event bus on a live scene object: callbacks are registered under an id,
 * run by firing that id, and removed by token or by object and method. The fixture registers the
 * types, starts an empty scene and then adds one bus per test. Callbacks report by appending to a
 * shared journal, so the order and the number of calls can be compared exactly.
 */
#include "tactics/events/events_manager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/testing/engine_test.h"
#include "framework/framework_types.h"
#include "tactics/tactics_types.h"

namespace {

using Morn::EventsManager;

class EventsManagerTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Vt::Essentials::registerFrameworkTypes(app().types());
    registerTacticsTypes(app().types());
    startEmpty();
    bus = &engine::SceneObject::create("Events").addComponent<EventsManager>();
  }
  EventsManager* bus = nullptr;
  std::vector<std::string> journal;
};

struct Listener {
  std::vector<std::string>* journal;
  void heard() { journal->push_back("member"); }
};

TEST_F(EventsManagerTest, UnknownOrEmptiedIdsDoNothing) {
  bus->fireEvent("never");
  // A default token belongs to no registration. Neither firing nor removing may create an entry
  // for an unknown id.
  bus->unRegisterEventCallback("never", engine::EventToken{});
  EXPECT_FALSE(bus->hasEntry("never"));

  auto token = bus->registerEventCallback("door", [&] { journal.push_back("door"); });
  bus->unRegisterEventCallback("door", token);
  bus->fireEvent("door");
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(bus->hasEntry("door"));  // the entry stays, empty
  EXPECT_EQ(bus->callbackCount("door"), 0u);
}

TEST_F(EventsManagerTest, RunsInRegistrationOrderAndDuplicatesRunTwice) {
  Listener l{&journal};
  bus->registerEventCallback("go", [&] { journal.push_back("first"); });
  bus->registerEventCallback("go", &l, &Listener::heard);
  bus->registerEventCallback("go", &l, &Listener::heard);
  bus->registerEventCallback("other", [&] { journal.push_back("other"); });
  bus->fireEvent("go");
  EXPECT_EQ(journal, (std::vector<std::string>{"first", "member", "member"}));

  journal.clear();
  // Removal by object and method takes out one matching registration per call, so one of the two
  // "member" entries is left.
  bus->unRegisterEventCallback("go", &l, &Listener::heard);
  bus->fireEvent("go");
  EXPECT_EQ(journal, (std::vector<std::string>{"first", "member"}));
}

TEST_F(EventsManagerTest, AThrowingCallbackIsLoggedAndTheOthersStillHear) {
  bus->registerEventCallback("boom", [&] { journal.push_back("before"); });
  // The thrower sits between two recorders: "after" appears only if the firing goes on past the
  // exception.
  bus->registerEventCallback("boom", [] { throw std::runtime_error("bad listener"); });
  bus->registerEventCallback("boom", [&] { journal.push_back("after"); });
  EXPECT_NO_THROW(bus->fireEvent("boom"));
  EXPECT_EQ(journal, (std::vector<std::string>{"before", "after"}));
  EXPECT_TRUE(log().contains("bad listener"));
  EXPECT_TRUE(log().contains("boom"));
}

TEST_F(EventsManagerTest, ChangesDuringAFiringApplyFromTheNextFiring) {
  // Declared first because the callback below captures it by reference; it gets its value only
  // once "b" is registered.
  engine::EventToken second;
  bus->registerEventCallback("e", [&] {
    journal.push_back("a");
    // On the second firing this token is already removed, and removing it again must do no harm.
    bus->unRegisterEventCallback("e", second);
    bus->registerEventCallback("e", [&] { journal.push_back("late"); });
  });
  second = bus->registerEventCallback("e", [&] { journal.push_back("b"); });
  bus->fireEvent("e");
  EXPECT_EQ(journal, (std::vector<std::string>{"a", "b"}));
  journal.clear();
  // This firing registers another "late" callback as well, but that one waits for a third firing,
  // so the journal holds just one.
  bus->fireEvent("e");
  EXPECT_EQ(journal, (std::vector<std::string>{"a", "late"}));
}

TEST_F(EventsManagerTest, ReachableAsTheSceneSingleton) {
  EXPECT_EQ(EventsManager::doesInstanceExist(), bus);
  // Destroyed at once, so the lookup below already finds nothing; `bus` dangles from here on.
  engine::destroyImmediate(bus->sceneObject());
  EXPECT_EQ(EventsManager::doesInstanceExist(), nullptr);
}

}  // namespace
