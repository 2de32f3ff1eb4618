/*
 * Drives AppRestarter::restart() through a running engine and checks what is torn down, what
 * survives and when the start scene comes back. The fixture registers a start scene whose builder
 * raises a counter, so a finished restart shows up as that counter passing its earlier value. The
 * tests request a restart, step frames until the counter moves, then look at objects, time scale
 * or log output. The final test has no fixture and drains the main-thread queue by hand, to follow
 * a restart that fails.
 */
#include "core/app/app_restarter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/core_types.h"
#include "core/logging/host_send_log_logger.h"
#include "engine/async/main_thread_queue.h"
#include "engine/base/static_reset.h"
#include "engine/core/scene_object.h"
#include "engine/loop/time.h"
#include "engine/scene/instantiate.h"
#include "engine/testing/engine_test.h"
#include "engine/testing/support/log_capture.h"
#include "framework/framework_types.h"
#include "framework/singletons/system_state.h"

namespace Vt::Essentials {
namespace {

// A system whose shutdown the test finishes by hand.
class FakeSystem : public ISingletonSystem {
 public:
  // The answer never changes, so the registry sees an unfinished shutdown until the test takes the
  // system out.
  SystemState systemState() const override { return SystemState::Deinitializing; }
};

class AppRestarterTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    registerFrameworkTypes(app().types());
    registerCoreTypes(app().types());
    // Added before start(), which builds it once; every test therefore begins with builds at 1 and
    // passes that 1 to stepUntilRebuilt().
    app().scenes().add("Start", 0, [this](engine::SceneBuilder& b) {
      ++builds;
      b.create("Services");
    });
    app().start();
  }

  // Steps until the start scene was built again (or the frames run out).
  bool stepUntilRebuilt(int before, int maxFrames = 20) {
    return app().stepUntil([&] { return builds > before; }, maxFrames);
  }

  int builds = 0;
};

TEST_F(AppRestarterTest, TwoRequestsInOneFrameRestartOnce) {
  ASSERT_EQ(builds, 1);
  // The Ref turns false once its object is destroyed, which separates the old "Services" from the
  // rebuilt one of the same name.
  engine::Ref<engine::SceneObject> old(engine::SceneObject::find("Services"));
  ASSERT_TRUE(old);
  AppRestarter::restart(0);
  AppRestarter::restart(0);
  EXPECT_TRUE(AppRestarter::restarting());
  ASSERT_TRUE(stepUntilRebuilt(1));
  // Ten more frames give a second restart time to show itself: had both requests run, builds would
  // reach 3.
  step(10);
  EXPECT_EQ(builds, 2);
  EXPECT_FALSE(AppRestarter::restarting());
  EXPECT_FALSE(old) << "the old scene's objects are destroyed";
  EXPECT_NE(engine::SceneObject::find("Services"), nullptr);
}

TEST_F(AppRestarterTest, EveryRootGoesExceptTheGamesServiceReceiver) {
  auto& receiver = engine::SceneObject::create(AppRestarter::gamesServiceRootName());
  // A child of the receiver rather than a root: it has to stay attached and gets its own "Leaving"
  // line in the log.
  engine::SceneObject::create("Listener", &receiver.transform());
  engine::keepAcrossScenes(receiver);
  auto& kept = engine::SceneObject::create("KeptAcrossScenes");
  engine::keepAcrossScenes(kept);
  kept.setActive(false);  // an inactive persistent root must not survive and be duplicated
  engine::Ref<engine::SceneObject> keptRef(&kept);
  engine::Ref<engine::SceneObject> receiverRef(&receiver);

  AppRestarter::restart(0);
  ASSERT_TRUE(stepUntilRebuilt(1));
  step(1);
  EXPECT_FALSE(keptRef);
  ASSERT_TRUE(receiverRef);
  EXPECT_NE(receiverRef->transform().find("Listener"), nullptr);
  EXPECT_LOGGED(log(), "[AppRestarter] Leaving " + AppRestarter::gamesServiceRootName() + " alive.");
  EXPECT_LOGGED(log(), "[AppRestarter] Leaving Listener alive.");
}

TEST_F(AppRestarterTest, SceneLoadWaitsForSingletonSystemsToShutDown) {
  FakeSystem slow;
  SingletonSystemRegistry::addDistinct(&slow);
  AppRestarter::restart(0);
  // The fake system still reports Deinitializing in all 15 frames, so the sequence stays held
  // before the scene load with its flag set.
  step(15);
  EXPECT_EQ(builds, 1) << "the start scene must wait for the system's shutdown";
  EXPECT_TRUE(AppRestarter::restarting());
  // Removal is what ends the wait. It also has to happen before the local system goes out of
  // scope, as the registry was given its address.
  SingletonSystemRegistry::remove(&slow);
  ASSERT_TRUE(stepUntilRebuilt(1));
}

TEST_F(AppRestarterTest, TimeScaleIsBackToOneAfterAPausedRestart) {
  // With scaled time stopped, the half-second delay below can only run out if it is measured in
  // real time.
  engine::Time::setTimeScale(0.0f);
  AppRestarter::restart(0.5f);
  step(10);
  EXPECT_EQ(builds, 1) << "half a second of real time has not passed yet";
  ASSERT_TRUE(stepUntilRebuilt(1, 60));
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(AppRestarterTest, LogFileKeepsGrowingAfterARestart) {
  HostSendLogBoot::onLoad();
  AppRestarter::restart(0);
  ASSERT_TRUE(stepUntilRebuilt(1));
  engine::Log::info("[Game] after restart");
  std::ifstream in(dataDir() / "temp" / "Current_Output_Log.txt", std::ios::binary);
  std::ostringstream text;
  // The searched text includes the newline, so the whole line must already be in the file when it
  // is read.
  text << in.rdbuf();
  EXPECT_NE(text.str().find("[Game] after restart\n"), std::string::npos);
}

// Without an engine the sequence fails; the failure is logged and later restarts still work.
TEST(AppRestarterFailure, FailedRestartClearsTheFlag) {
  // There is no fixture here to provide a fresh start, so static state and the queue are cleared
  // by hand.
  engine::StaticReset::resetAll();
  engine::MainThreadQueue::main().reset();
  engine::testing::LogCapture capture;
  AppRestarter::restart(0);
  ASSERT_TRUE(AppRestarter::restarting());
  // The flag is set as soon as restart() returns, but the failure only arrives through the queue;
  // three drains are enough for it to be logged and the flag cleared.
  for (int i = 0; i < 3; ++i) engine::MainThreadQueue::main().drain(i);
  EXPECT_FALSE(AppRestarter::restarting());
  EXPECT_LOGGED(capture, "[AppRestarter] Restart failed.");
  engine::StaticReset::resetAll();
}

}  // namespace
}  // namespace Vt::Essentials
