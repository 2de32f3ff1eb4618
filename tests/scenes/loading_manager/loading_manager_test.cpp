/*
 * Runs a loading scene with a chosen number of steps and checks when the manager reports it as
 * loaded. Steps are coroutines that the tests end by hand, so a test can hold the manager in its
 * loading state and look at it there. A handler beside the manager turns the loading state into a
 * state of the Screen layer, which gives a second view of the same progress. Related helpers are
 * covered as well: waiting for the manager, switching scenes after a delay and checking for
 * optional services.
 */
#include "scenes/loading_manager/loading_manager.h"

#include <gtest/gtest.h>

#include "scenes/options/display/resolution_manager.h"

#include "engine/scene/instantiate.h"
#include "framework/lookup/top_down_services_provider.h"
#include "framework/states/layer_definition.h"
#include "framework/states/state_manager.h"
#include "scenes/loading_manager/loading_steps.h"
#include "tests/scenes/scene_test_support.h"

namespace scenetest {
namespace {

using Vt::GameSDK::LoadingManager;
using State = LoadingManager::LoadingState;

// A step that ends when told to.
class ManualStep : public Vt::GameSDK::LoadingManagerSyncIniBehaviour {
  ENGINE_TYPE(ManualStep, "Tests.ManualStep", Vt::GameSDK::LoadingManagerSyncIniBehaviour)

 public:
  bool finish = false;
  bool started = false;

 protected:
  // Yields once per frame until the test sets finish. The started flag is set on the first run, so
  // it shows whether the manager has begun this step.
  engine::Routine sync(Vt::Essentials::SyncMode) override {
    started = true;
    while (!finish) co_yield nullptr;
  }
};

class LoadingManagerTest : public SceneFileTest {
 protected:
  // Left empty on purpose of order: the base set-up runs inside startWith(), which a test calls
  // first with its own number of steps and delay.
  void SetUp() override {}
  // The scene holds a state manager, the manager with its layer handler and `steps` steps.
  void startWith(int steps, float delay = 0.5f) {
    SceneFileTest::SetUp();  // builds an empty start scene; ours is loaded next
    app().types().add<ManualStep>();
    app().scenes().add("Loading", [steps, delay](engine::SceneBuilder& b) {
      auto& root = b.create("Root");
      root.addComponent<Vt::Essentials::HierarchyServicesProvider>();
      auto& states = b.create("States", &root.transform());
      auto& m = states.addComponent<Vt::Essentials::StateManager>();
      Vt::Essentials::LayerDefinitionSettings s;
      s.layer = "Screen";
      s.state = "Start";
      m.layerDefinitions = {Vt::Essentials::LayerDefinition(s)};
      auto& lm = b.create("LoadingManager", &root.transform());
      lm.addComponent<LoadingManager>().delayAfterSceneChange = delay;
      auto& h = lm.addComponent<Vt::GameSDK::LoadingManagerLayerStateHandler>();
      // Start, the layer's initial state, is in neither list, so reading Loading or Ready shows
      // that the handler has acted.
      h.setWhileLoading = {{"Screen", "Loading"}};
      h.setWhenLoadingComplete = {{"Screen", "Ready"}};
      for (int i = 0; i < steps; ++i) b.create("Step" + std::to_string(i), &root.transform()).addComponent<ManualStep>();
    });
    app().sceneManager().loadScene("Loading");
    step();
  }
  // Looked up afresh on each call and dereferenced without a check, so the Loading scene must be
  // up, which startWith() ensures.
  LoadingManager& manager() { return *engine::findObjectOfType<LoadingManager>(); }
  ManualStep& stepNo(int i) { return *engine::SceneObject::find("Step" + std::to_string(i))->getComponent<ManualStep>(); }
  std::string screen() { return engine::findObjectOfType<Vt::Essentials::StateManager>()->getState("Screen"); }
};

TEST_F(LoadingManagerTest, WithoutStepsTheSceneIsLoadedAfterTheDelay) {
  startWith(0);
  step(2);
  EXPECT_EQ(manager().loadingState(), State::Unloaded);
  EXPECT_EQ(screen(), "Loading");
  // 0.5 s at 60 frames a second is 30 frames; with the two frames before, the delay is surely
  // over.
  step(30);  // 0.5 s at 60 frames a second
  EXPECT_EQ(manager().loadingState(), State::Loaded);
  // The layer is checked a little later than the manager, since the handler has to pass the new
  // state on first.
  step(2);
  EXPECT_EQ(screen(), "Ready");
}

TEST_F(LoadingManagerTest, StepsRunTogetherAndTheManagerWaitsInRegistrationOrder) {
  startWith(2, 0.0f);
  step(3);
  EXPECT_TRUE(stepNo(0).started);
  EXPECT_TRUE(stepNo(1).started);
  EXPECT_EQ(manager().loadingState(), State::Loading);
  // The second step ends first and the manager must still be loading, because the first has not
  // ended. Once that one ends too, nothing is left to wait for and the scene counts as loaded.
  stepNo(1).finish = true;
  step(3);
  EXPECT_EQ(manager().loadingState(), State::Loading);
  stepNo(0).finish = true;
  step(3);
  EXPECT_EQ(manager().loadingState(), State::Loaded);
  EXPECT_EQ(screen(), "Ready");
}

TEST_F(LoadingManagerTest, AStepRegisteredWhenLoadedStartsAtOnceAndLoadingResumes) {
  startWith(0, 0.0f);
  step(3);
  ASSERT_EQ(manager().loadingState(), State::Loaded);
  // The new object goes under Root, which carries the services provider, like the steps built with
  // the scene.
  auto& late = engine::SceneObject::create("Late", &engine::SceneObject::find("Root")->transform());
  auto& s = late.addComponent<ManualStep>();
  step(3);
  EXPECT_TRUE(s.started);
  // Loaded is not final: a late step takes the manager back to Loading, and the Screen layer goes
  // back with it.
  EXPECT_EQ(manager().loadingState(), State::Loading);
  EXPECT_EQ(screen(), "Loading");
  // A destroyed step counts as finished.
  engine::destroy(late);
  step(3);
  EXPECT_EQ(manager().loadingState(), State::Loaded);
}

TEST_F(LoadingManagerTest, WaitForLoadingManagerEndsWhenTheSceneIsLoaded) {
  startWith(1, 0.0f);
  auto& waiter = engine::SceneObject::create("Waiter", &engine::SceneObject::find("Root")->transform())
                     .addComponent<Vt::GameSDK::WaitForLoadingManager>();
  step(2);
  // The waiter is started by hand and stays in Sync while Step0 is unfinished. It is given one
  // frame more than the manager tests, as its own end follows the manager's.
  waiter.startSyncronization();
  step(3);
  EXPECT_EQ(waiter.syncState(), Vt::Essentials::SyncState::Sync);
  stepNo(0).finish = true;
  step(4);
  EXPECT_EQ(waiter.syncState(), Vt::Essentials::SyncState::Done);
}

TEST_F(LoadingManagerTest, LoadSceneOnEnableWaitsWholeMillisecondsOfRealTime) {
  startWith(0, 0.0f);
  app().scenes().add("Target", [](engine::SceneBuilder& b) { b.create("TargetRoot"); });
  auto& o = engine::SceneObject::create("Switch");
  // Enabling the object starts the delay, so it stays inactive until the scene name and the delay
  // have been set.
  o.setActive(false);
  auto& load = o.addComponent<Vt::GameSDK::LoadSceneOnEnable>();
  load.sceneName = "Target";
  load.loadDelay = 0.1f;  // six frames at 60 a second
  o.setActive(true);
  // Five frames are about 0.083 s, short of the 0.1 s delay, so the old scene is still active.
  // Three more make about 0.133 s, which covers the delay and the load.
  step(5);
  EXPECT_EQ(app().sceneManager().activeScene().name(), "Loading");
  step(3);
  EXPECT_EQ(app().sceneManager().activeScene().name(), "Target");
}

}  // namespace
}  // namespace scenetest

namespace scenetest {
namespace {

// The options' resolution manager, found by its short type name.
using ResolutionManager = Vt::GameSDK::Options::ResolutionManager;

TEST_F(LoadingManagerTest, StartUpWaitsForAnOptionalServiceOnlyWhenItsTypeIsRegistered) {
  startWith(0, 0.0f);
  using Vt::GameSDK::Startup_Loading;
  // A build without the type does not wait for it.
  EXPECT_FALSE(Startup_Loading::optionalServiceMissing("NoSuchOptionsService"));
  // Registering the type is what makes the service expected: the answer turns to missing although
  // no object has changed.
  app().types().add<ResolutionManager>();
  EXPECT_TRUE(Startup_Loading::optionalServiceMissing("ResolutionManager"));
  auto& o = engine::SceneObject::create("Resolution");
  o.setActive(false);
  o.addComponent<ResolutionManager>();
  // An inactive service object still counts: the step waits for it to exist, not to run.
  EXPECT_FALSE(Startup_Loading::optionalServiceMissing("ResolutionManager"));
  engine::destroy(o);
  // Destroying takes effect with the frame, so a step is needed before the service counts as
  // missing again.
  step();
  EXPECT_TRUE(Startup_Loading::optionalServiceMissing("ResolutionManager"));
  // Pins the default list, which holds the short type name used in the checks above.
  EXPECT_EQ(Startup_Loading().optionalServiceTypes, std::vector<std::string>{"ResolutionManager"});
}

}  // namespace
}  // namespace scenetest
