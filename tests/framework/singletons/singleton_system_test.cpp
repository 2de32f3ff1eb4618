/*
 * Checks singleton services and systems through their whole life: start-up, entry in a shared
 * registry, state changes and removal. A component starts only when its object becomes active, so
 * the tests configure it on an inactive object first. A system's state can be reached through a
 * shared handle that outlives the component, which lets a shutdown finish after the object is
 * gone. The registry lists a system from its start-up until it has been destroyed and its state is
 * a final one, either NotInitialized or Disabled. Small test classes cover the immediate, the slow
 * and the switched-off variants.
 */
#include "framework/singletons/singleton_system.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/singletons/singleton_initialization_behaviour.h"
#include "tests/framework/bindings/binding_test_support.h"

namespace Vt::Essentials {
namespace {

class LevelsHub : public SingletonInitializationBehaviour<LevelsHub> {
  ENGINE_TYPE(LevelsHub, "Test.LevelsHub", SingletonInitializationBehaviour<LevelsHub>)
};

// Shuts down (and optionally starts) asynchronously: the test finishes the work through the
// system's handle, as a real platform implementation would from its callback.
class SlowSystem : public SingletonSystem<SlowSystem> {
  ENGINE_TYPE(SlowSystem, "Test.SlowSystem", SingletonSystem<SlowSystem>)

 public:
  // These switches are read during start-up, so they must be set before the object is activated.
  bool asyncStart = false;
  bool switchedOff = false;
  int deInitializeCalls = 0;
  void finishStart() { setSystemState(SystemState::Initialized); }

 protected:
  void initialize(bool userAction) override {
    // Being switched off wins over an asynchronous start. With neither switch set, the base class
    // does the work and the state ends as Initialized.
    if (switchedOff) {
      setSystemState(SystemState::Disabled);
    } else if (asyncStart) {
      setSystemState(SystemState::Initializing);
    } else {
      SingletonSystem::initialize(userAction);
    }
  }
  void deInitialize() override {
    ++deInitializeCalls;
    // The shutdown stops halfway here. The system stays in Deinitializing until someone reports a
    // further state through the handle.
    setSystemState(SystemState::Deinitializing);
  }
};

class PlainSystem : public SingletonSystem<PlainSystem> {
  ENGINE_TYPE(PlainSystem, "Test.PlainSystem", SingletonSystem<PlainSystem>)
};

// Counts refreshes published by the system it depends on.
class SystemWatcher : public InitializationBehaviour<> {
  ENGINE_TYPE(SystemWatcher, "Test.SystemWatcher", InitializationBehaviour<>)

 public:
  PlainSystem* system = nullptr;
  int refreshes = 0;

 protected:
  // Start-up waits for the base class and for the service together; the request fills in the
  // system pointer.
  engine::Routine awakeEx() override { co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(system)}; }
  void onServiceChanged() override { ++refreshes; }
};

class SingletonSystemTest : public testing::FrameworkTest {
 protected:
  template <class T>
  T& make(const char* name, void (*author)(T&) = nullptr) {
    // Adding the component to an inactive object holds back its start-up, so the author callback
    // can set fields first. Activating the object then starts the component with those values.
    engine::SceneObject& o = inactiveObject(name);
    T& t = o.addComponent<T>();
    if (author) author(t);
    o.setActive(true);
    return t;
  }
  static std::size_t registered() { return SingletonSystemRegistry::singletonSystems().size(); }
};

TEST_F(SingletonSystemTest, InstanceFindsTheNewOneAfterTheOldOneWasDestroyed) {
  LevelsHub& first = make<LevelsHub>("first");
  EXPECT_EQ(LevelsHub::instance(), &first);
  engine::destroyImmediate(first.sceneObject());
  // The destroyed hub no longer counts, so the cache is empty at this point. Creating the next hub
  // fills it again, without a search.
  EXPECT_FALSE(LevelsHub::doesSingletonInstanceExist());  // no search by default
  LevelsHub& second = make<LevelsHub>("second");
  EXPECT_EQ(LevelsHub::instance(), &second);
  EXPECT_EQ(log().countOfType(engine::LogType::Error), 0);
}

TEST_F(SingletonSystemTest, SecondServiceOfTheClassIsRefusedButCachedLast) {
  LevelsHub& first = make<LevelsHub>("first");
  LevelsHub& second = make<LevelsHub>("second");
  // The refusal concerns the service registration only. The instance cache is a separate record
  // and moves on to the newer hub.
  EXPECT_LOGGED(log(), "There is already a singleton service of type ");
  EXPECT_EQ(LevelsHub::instance(), &second);  // the cache takes the last one created
  (void)first;
}

TEST_F(SingletonSystemTest, MissingInstanceLogsAndIsNeverCreated) {
  EXPECT_EQ(LevelsHub::instance(), nullptr);
  EXPECT_LOGGED(log(), "No singleton component LevelsHub found in the scene.");
  // Passing true allows a search of the scene; it finds nothing here and creates nothing either.
  EXPECT_FALSE(LevelsHub::doesSingletonInstanceExist(true));
}

TEST_F(SingletonSystemTest, JoinsTheRegistryAtStartUpAndLeavesWithinDestruction) {
  PlainSystem& s = make<PlainSystem>("plain");
  EXPECT_EQ(s.systemState(), SystemState::Initialized);
  EXPECT_EQ(registered(), 1u);
  // The plain system shuts down synchronously, so it has left the registry by the time this call
  // returns, with no step in between.
  engine::destroyImmediate(s.sceneObject());
  EXPECT_EQ(registered(), 0u);
  EXPECT_LOGGED(log(),
                "[SingletonSystem<PlainSystem>] Deinitialized and removed from SingletonSystemRegistry. Remaining "
                "Systems: 0");
}

TEST_F(SingletonSystemTest, WithoutInitializeOnAwakeItStaysNotInitialized) {
  // Joining the registry and initializing are separate: the system is listed although its state is
  // still NotInitialized, and a later call to initialize() completes it by hand.
  PlainSystem& s = make<PlainSystem>("plain", [](PlainSystem& p) { p.initializeOnAwake = false; });
  EXPECT_EQ(s.systemState(), SystemState::NotInitialized);
  EXPECT_TRUE(s.initializationPending());
  EXPECT_EQ(registered(), 1u);
  s.initialize();
  EXPECT_EQ(s.systemState(), SystemState::Initialized);
}

TEST_F(SingletonSystemTest, AsynchronousShutdownKeepsItListedUntilItReportsNotInitialized) {
  SlowSystem& s = make<SlowSystem>("slow");
  // The handle has to be fetched before the object is destroyed, because s dangles afterwards.
  // From then on the state is read and set through the handle alone.
  std::shared_ptr<SingletonSystemHandle> handle = s.systemHandle();
  engine::destroyImmediate(s.sceneObject());
  EXPECT_EQ(handle->systemState(), SystemState::Deinitializing);
  EXPECT_FALSE(handle->componentAlive());
  step(3);
  // Time alone does not remove the system: after three steps it is still in Deinitializing and
  // still listed.
  EXPECT_EQ(registered(), 1u);
  handle->setSystemState(SystemState::NotInitialized);  // the implementation finished
  // The new state is picked up while stepping, so the entry is gone only after the engine has run
  // on.
  step(2);
  EXPECT_EQ(registered(), 0u);
  EXPECT_LOGGED(log(), "[SingletonSystem<SlowSystem>] Deinitialized and removed from SingletonSystemRegistry.");
}

TEST_F(SingletonSystemTest, SystemStillInitializingIsNotDeinitializedAndWaits) {
  SlowSystem& s = make<SlowSystem>("slow", [](SlowSystem& x) { x.asyncStart = true; });
  EXPECT_EQ(s.systemState(), SystemState::Initializing);
  auto handle = s.systemHandle();
  engine::destroyImmediate(s.sceneObject());
  step(2);
  // A system destroyed in the middle of its start-up stays listed, since its state is not final
  // yet.
  EXPECT_EQ(registered(), 1u);
  EXPECT_EQ(handle->systemState(), SystemState::Initializing);  // deInitialize ran only for Initialized
  // Disabled is a final state like NotInitialized, so reporting it releases the entry as well.
  handle->setSystemState(SystemState::Disabled);
  step(1);
  EXPECT_EQ(registered(), 0u);
}

TEST_F(SingletonSystemTest, DisabledSystemLeavesAtOnce) {
  SlowSystem& s = make<SlowSystem>("off", [](SlowSystem& x) { x.switchedOff = true; });
  EXPECT_EQ(s.systemState(), SystemState::Disabled);
  EXPECT_EQ(registered(), 1u);
  // A disabled system has nothing to shut down, so it skips deInitialize's waiting state and
  // leaves within this call.
  engine::destroyImmediate(s.sceneObject());
  EXPECT_EQ(registered(), 0u);
}

TEST_F(SingletonSystemTest, SystemDestroyedBeforeItsStartUpNeverJoins) {
  engine::SceneObject& o = inactiveObject("never");
  // The object is never activated, so the component's start-up never runs. Without that it neither
  // joins the registry nor logs a removal.
  o.addComponent<PlainSystem>();
  engine::destroyImmediate(o);
  step(1);
  EXPECT_EQ(registered(), 0u);
  EXPECT_NOT_LOGGED(log(), "Deinitialized and removed");
}

TEST_F(SingletonSystemTest, StateChangePublishesOnlyWhenTheValueDiffers) {
  engine::SceneObject& o = inactiveObject("plain");
  PlainSystem& s = o.addComponent<PlainSystem>();
  // Keeping the system uninitialized leaves a real state change for the test to trigger later.
  s.initializeOnAwake = false;
  SystemWatcher& w = o.addComponent<SystemWatcher>();
  o.setActive(true);
  drain();
  ASSERT_EQ(w.system, &s);
  // Start-up may already have published refreshes, so the count starts again from zero before the
  // change under test.
  w.refreshes = 0;
  s.initialize();
  drain();
  EXPECT_EQ(w.refreshes, 1);
  s.initialize();  // already Initialized: no change
  drain();
  EXPECT_EQ(w.refreshes, 1);
}

}  // namespace
}  // namespace Vt::Essentials
